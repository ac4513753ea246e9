#include "app/EditCommands.h"

#include "app/BufferDialogs.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "menus/CommandTable.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {

void RegisterEditCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  // Each does nothing without an active document window.
  const auto add = [&frame, &table](const char* name, void (*command)(TOrlimoMainForm&, TMDIChild&)) {
    table.AddCommand(name, [&frame, command](QObject*) {
      if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) command(frame, *window);
    });
  };
  add("EditCopy", [](TOrlimoMainForm&, TMDIChild& window) { window.CopyToClipboard(false); });
  add("EditCut", [](TOrlimoMainForm&, TMDIChild& window) { window.CopyToClipboard(true); });
  add("EditPaste", [](TOrlimoMainForm&, TMDIChild& window) { window.PasteFromClipboard(0); });
  add("EditSpecialPaste", [](TOrlimoMainForm& frame, TMDIChild& window) {
    const std::optional<int> length = frame.AskCharsNumber(frame.Config().SpecialPasteCharsNumber);
    if (!length) return;
    frame.Config().SpecialPasteCharsNumber = *length;
    window.PasteFromClipboard(*length);
  });
  add("EditUndo", [](TOrlimoMainForm&, TMDIChild& window) { window.UndoLast(); });
  add("EditRedo", [](TOrlimoMainForm&, TMDIChild& window) { window.RedoLast(); });
  add("CopyLine2", [](TOrlimoMainForm&, TMDIChild& window) { window.DuplicateLine(); });
  add("DeleteBlocks", [](TOrlimoMainForm&, TMDIChild& window) { window.DeleteStructureMarkers(); });
  add("SelectBlock", [](TOrlimoMainForm&, TMDIChild& window) {
    if (!window.Editor().HasSelection()) window.WidenSelection();
  });
  add("ClearSelection", [](TOrlimoMainForm&, TMDIChild& window) { window.DropSelection(); });
  add("EnlargeSelection", [](TOrlimoMainForm&, TMDIChild& window) { window.WidenSelection(); });
  add("ReduceSelection", [](TOrlimoMainForm&, TMDIChild& window) { window.NarrowSelection(); });
  add("BufferCopy", [](TOrlimoMainForm&, TMDIChild& window) { window.BufferCommand(TMDIChild::ucBufferCopy); });
  add("BufferCut", [](TOrlimoMainForm&, TMDIChild& window) { window.BufferCommand(TMDIChild::ucBufferCut); });
  add("BufferPaste", [](TOrlimoMainForm&, TMDIChild& window) { window.BufferCommand(TMDIChild::ucBufferPaste); });
  add("BufferAdd", [](TOrlimoMainForm&, TMDIChild& window) { window.BufferCommand(TMDIChild::ucBufferAppend); });
  // The buffer window from buffer 1; closed with Ctrl+V it pastes the buffer it shows.
  add("BufferShow", [](TOrlimoMainForm& frame, TMDIChild& window) {
    TFrm_BufferW& buffers = frame.BufferWindow();
    buffers.ShowBuffer(FirstUserSlot);
    const int answer = buffers.exec();
    window.Editor().setFocus();
    if (answer == QDialog::Accepted) window.PasteBuffer(umRecord, buffers.CurrentBuffer, true);
  });
}

}  // namespace orlimo
