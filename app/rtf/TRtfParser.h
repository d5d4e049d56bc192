// The RTF interpreter behind TRtfReader: keeps the group state (formatting,
// destination, code page), reads the font and colour tables, and sends text
// and paragraphs to a TRtfTextSink.
//
// One pass over the tokens, constant work per token: the time is linear in
// the input.  Groups nest at most kMaxDepth deep; deeper groups share the
// state of the deepest one, and their braces are only counted.  The document
// ends where its outer group closes; a missing closing brace ends it at the
// end of the input.
#pragma once

#include <QRgb>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "app/rtf/TRtfCodePages.h"
#include "app/rtf/TRtfLexer.h"
#include "app/rtf/TRtfTextSink.h"

class QTextDocument;

class TRtfParser {
 public:
  static constexpr size_t kMaxDepth = 256;
  // Code page of documents that name none: the glossary's own.
  static constexpr int kDefaultCodePage = 874;

  TRtfParser(std::string_view input, QTextDocument& document);
  void Run();

 private:
  enum class TDestination {
    Text,        // shown
    Skip,        // read for its structure only
    FontTable,   // font numbers and their code pages
    ColorTable,
    ListText,    // a list item's bullet or number, as the writer formatted it
    ListDefinition,
    ListTextBefore,
    ListTextAfter,
  };
  enum class TAlign { Left, Center, Right, Justify };

  struct TState {
    TDestination Destination = TDestination::Text;
    // Character format.
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Hidden = false;
    int VerticalAlign = 0;  // -1 sub, 1 super
    int FontSize = 0;       // half-points; 0: the document's default
    int Foreground = 0;     // colour table index; 0 or unknown: automatic
    int Background = 0;
    int Font = -1;          // -1: the default font
    int UnicodeSkip = 1;
    // Paragraph format, in twips.
    TAlign Align = TAlign::Left;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
  };

  // A {\*\pn ...} list definition: the marker made for a paragraph whose
  // writer left it to the reader.
  struct TListDefinition {
    bool Bullet = false;
    int Style = 0;  // 0 decimal, 1 upper letter, 2 lower letter, 3 upper roman, 4 lower roman
    int Start = 1;
    int Font = -1;
    QString Before;
    QString After;
  };

  void GroupStart();
  void GroupEnd();
  void ControlWord(const TRtfLexer::TToken& token);
  void ControlSymbol(char symbol);
  void Text(std::string_view bytes);
  void Bytes(std::string_view bytes);
  void CodePoint(char32_t codePoint);
  void Special(char32_t codePoint);
  void Paragraph();
  void SetDestination(TDestination destination);
  void EmitListMarker();

  TState& State() { return stack_.back(); }
  bool ShowsText() const;
  int CodePageOfFont(int font) const;
  void UpdateCharFormat();
  QTextCharFormat CharFormat() const;
  QTextBlockFormat BlockFormat() const;

  TRtfLexer lexer_;
  TRtfCodePages codePages_;
  TRtfTextSink sink_;
  std::vector<TState> stack_;
  size_t overflow_ = 0;        // groups opened beyond kMaxDepth
  bool done_ = false;
  QTextBlockFormat lastBlockFormat_;  // of the outer group when it closed
  bool starPending_ = false;   // \* seen: an unknown destination word skips its group
  size_t skipRemaining_ = 0;   // characters still to skip after \uN
  bool formatDirty_ = true;

  int documentCodePage_ = kDefaultCodePage;
  int defaultFont_ = -1;
  int fontInDefinition_ = -1;
  std::map<int, int> fontCodePages_;  // 0: the document's
  std::vector<QRgb> colors_;          // alpha 0: automatic
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;

  TListDefinition list_;
  size_t listLevel_ = 0;  // stack depth of the open list definition; 0: none
  bool markerShown_ = false;
  int64_t paragraph_ = 0;
  int64_t lastNumberedParagraph_ = -2;
  int64_t number_ = 0;
};
