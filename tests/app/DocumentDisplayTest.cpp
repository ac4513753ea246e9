// What open document windows show when the display settings change under them.
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

#include "DocumentTestSupport.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;
using test::OnNextModal;
using test::TextOpen;

class DocumentDisplayTest : public DocumentWindowTest {
 protected:
  // The attributes of the first row of a window's editor.
  static std::vector<TCharAttr> FirstRow(TMDIChild& window) {
    const std::string row = window.Editor().Line(0);
    std::vector<TCharAttr> attrs(row.size());
    window.Editor().OnGetLineAttr(0, row, attrs);
    return attrs;
  }
};

TEST_F(DocumentDisplayTest, ANewTextFontAndColourReachEveryOpenWindow) {
  TMDIChild& first = OpenWindow("TextFont=DejaVu Sans\nTextColour=255\n");
  Type(TextOpen + "ab");
  Run("FileNew");  // the first window is no longer the active one
  ASSERT_NE(Form->ActiveDocumentWindow(), &first);
  ASSERT_EQ(FirstRow(first)[1].Font, first.Editor().FontIndex("DejaVu Sans"));

  QString family;
  OnNextModal<QFontDialog>([&family](QFontDialog* dialog) {
    dialog->setCurrentFont(QFont("DejaVu Sans Mono"));
    family = dialog->currentFont().family();
    OnNextModal<QColorDialog>([](QColorDialog* colours) {
      colours->setCurrentColor(QColor(0, 0, 255));
      colours->accept();
    });
    static_cast<QDialog*>(dialog)->accept();
  });
  Run("ChangeTextFont");
  ASSERT_FALSE(family.isEmpty());
  ASSERT_NE(family, "DejaVu Sans");
  const std::vector<TCharAttr> attrs = FirstRow(first);
  EXPECT_EQ(attrs[1].Font, first.Editor().FontIndex(family));
  EXPECT_EQ(attrs[2].Font, attrs[1].Font);
  EXPECT_EQ(attrs[1].Foreground, QColor(0, 0, 255));
  EXPECT_EQ(attrs[0].Font, 0);  // the opening marker keeps the editor's font
}

// Faces that are not installed give way to the system's fixed-pitch one, so that every
// column is one character wide, in mathematics and in text; installed faces are kept.
TEST_F(DocumentDisplayTest, FontsThatAreNotInstalledGiveWayToAFixedPitchFace) {
  TMDIChild& missing = OpenWindow("Font=No Such Face\nTextFont=Courier New Missing Too\n");
  Type(TextOpen + "ab");
  const QFontInfo math(missing.Editor().font());
  EXPECT_TRUE(math.fixedPitch()) << math.family().toStdString();
  const int textIndex = FirstRow(missing)[1].Font;
  const QFontInfo text(QFont(missing.Editor().FontFamily(textIndex)));
  EXPECT_TRUE(text.fixedPitch()) << text.family().toStdString();

  TMDIChild& installed = OpenWindow("Font=DejaVu Serif\nTextFont=DejaVu Sans\n");
  Type(TextOpen + "ab");
  EXPECT_EQ(QFontInfo(installed.Editor().font()).family(), "DejaVu Serif");
  EXPECT_EQ(installed.Editor().FontFamily(FirstRow(installed)[1].Font), "DejaVu Sans");
}

}  // namespace
}  // namespace orlimo
