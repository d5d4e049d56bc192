/*
 * Shows one memo field of the current record as read-only text. The memo is reloaded whenever the
 * link reports a data or activity change, and whenever the source or field name is set. LoadMemo
 * reads the memo through a blob stream and hands the bytes to TRichTextLoader, which fills the
 * document; paste and drop are turned off so the text cannot change.
 */
#include "app/controls/TDBRichEdit.h"

#include <QByteArray>
#include <QScrollBar>

#include <exception>

#include "app/rtf/TRichTextLoader.h"
#include "framework/TDataSet.h"
#include "framework/TDataSource.h"
#include "framework/TField.h"
#include "framework/TFieldDataLink.h"
#include "platform/TStream.h"

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent), link_(std::make_unique<TFieldDataLink>()) {
  setReadOnly(true);
  // Read-only, but selection by mouse and keyboard stays so that text can be copied.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Both notifications reload the whole memo.
  link_->OnDataChange = [this] { LoadMemo(); };
  link_->OnActiveChange = [this] { LoadMemo(); };
}

TDBRichEdit::~TDBRichEdit() {
  // The callbacks capture this, so they are cleared before detaching; otherwise detaching could
  // run LoadMemo on a widget being destroyed.
  link_->OnDataChange = nullptr;
  link_->OnActiveChange = nullptr;
  link_->SetDataSource(nullptr);
}

TDataSource* TDBRichEdit::DataSource() const { return link_->DataSource(); }

void TDBRichEdit::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  // Reloads at once, so the viewer matches the new source whether or not the link sends a
  // notification.
  LoadMemo();
}

const std::string& TDBRichEdit::DataField() const { return link_->FieldName(); }

void TDBRichEdit::SetDataField(const std::string& fieldName) {
  link_->SetFieldName(fieldName);
  LoadMemo();
}

TField* TDBRichEdit::Field() const { return link_->Field(); }

void TDBRichEdit::LoadMemo() {
  TField* field = link_->Field();
  TDataSet* dataSet = link_->Active() ? link_->DataSet() : nullptr;
  QByteArray bytes;
  // No field, a closed dataset or an empty one leaves bytes empty, and loading empty bytes clears
  // the viewer.
  if (field != nullptr && dataSet != nullptr && !dataSet->IsEmpty()) {
    try {
      // The memo is read whole: the viewer shows all of it.
      std::unique_ptr<TStream> stream = dataSet->CreateBlobStream(field, bmRead);
      stream->SetPosition(0);
      const std::string memo = stream->ReadToEnd();
      bytes = QByteArray(memo.data(), static_cast<qsizetype>(memo.size()));
    } catch (const std::exception& e) {
      // Drops any part of the memo read before the failure, so nothing half-read is shown.
      bytes.clear();
      emit DataError(QString::fromStdString(e.what()));
    }
  }
  TRichTextLoader::Load(bytes, *document());
  // Each record starts at its top-left corner, not where the last one was left.
  moveCursor(QTextCursor::Start);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

// Paste and drop insert nothing.
void TDBRichEdit::insertFromMimeData(const QMimeData* /*source*/) {}

bool TDBRichEdit::canInsertFromMimeData(const QMimeData* /*source*/) const { return false; }
