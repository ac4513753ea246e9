#include "app/ErrorBox.h"
#include "app/OrlimoApplication.h"
#include "app/OrlimoMainForm.h"

int main(int argc, char** argv) {
  orlimo::TOrlimoApplication app(argc, argv);
  orlimo::InstallErrorBox();
  orlimo::TOrlimoMainForm mainForm;
  mainForm.show();
  return app.exec();
}
