// The graphic view: where it docks, and the page it shows drawn by MathJax without script errors.
#include <QDockWidget>

#include "python/ConversionSupport.h"
#include "app/FormShowFormula.h"

namespace orlimo {
namespace {

class GraphicViewTest : public test::ConversionWindowTest {
 protected:
  void SetUp() override {
    // The web view's sandbox refuses to start as root (CI runs so).
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ConversionWindowTest::SetUp();
  }
};

TEST_F(GraphicViewTest, StoredAtTheRightItDocksThereAndClosingHidesIt) {
  OpenConverting("FormShowDocked=2\n");
  Run("Graphic");
  TFormShowFormula* view = TFormShowFormula::Of(*Form);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(view->isFloating());
  EXPECT_EQ(Form->dockWidgetArea(view), Qt::RightDockWidgetArea);
  EXPECT_EQ(QApplication::focusWidget(), &Editor());  // the user goes on writing

  Run("CloseGraphic");
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(TFormShowFormula::Of(*Form), view);  // kept for the next time
}

TEST_F(GraphicViewTest, TheDocumentsPageIsDrawnWithoutScriptErrors) {
  ASSERT_FALSE(TFormShowFormula::MathJaxScript().isEmpty()) << "MathJax (libjs-mathjax) is not installed";
  OpenConverting();
  Type("x^2+1");
  Run("Graphic");
  TFormShowFormula* view = TFormShowFormula::Of(*Form);
  ASSERT_NE(view, nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(view->PageUrl(), QUrl::fromLocalFile(QString::fromStdString(view->GraphicFile().string())),
                            30000);
  // MathJax has drawn the formula when its output stands in the page.
  const auto drawn = std::make_shared<int>(0);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        view->RunScript("document.getElementsByClassName('MathJax').length",
                        [drawn](const QVariant& count) { *drawn = count.toInt(); });
        return *drawn > 0;
      }(),
      60000);
  EXPECT_TRUE(view->ScriptErrors().isEmpty()) << view->ScriptErrors().join('\n').toStdString();
}

}  // namespace
}  // namespace orlimo
