// The data-aware rich-text viewer: shows one memo field of the current record,
// as formatted text when the memo is RTF and as plain text otherwise.  Text can
// be selected and copied; it cannot be changed.
#pragma once

#include <QTextEdit>

#include <memory>
#include <string>

class TDataSource;
class TField;
class TFieldDataLink;

class TDBRichEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit TDBRichEdit(QWidget* parent = nullptr);
  ~TDBRichEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  // The memo field's name ("TDETAIL").
  const std::string& DataField() const;
  void SetDataField(const std::string& fieldName);
  // The bound field while the dataset is open and has it; otherwise null.
  TField* Field() const;

 signals:
  // Reading the memo of the current record failed; the viewer stays empty.
  // Raised inside the dataset's notification: a receiver that opens a modal
  // box should connect queued, so that no event loop runs inside the move.
  void DataError(const QString& message);

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  void LoadMemo();

  std::unique_ptr<TFieldDataLink> link_;
};
