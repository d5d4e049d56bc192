#include "app/rtf/TRtfParser.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <unordered_map>

namespace {

// The handled control words; several RTF names share one entry.
enum class TWord {
  SkipDestination,
  FontTable, ColorTable, ListText, ListDefinition, ListTextBefore, ListTextAfter,
  Mac, Pc, Pca, AnsiCodePage, DefaultFont, UnicodeSkip, Unicode,
  Font, Charset, FontCodePage, Red, Green, Blue,
  Plain, Bold, Italic, Underline, UnderlineNone, Strike, Hidden, Sub, Super, NoSuperSub,
  FontSize, Foreground, Background,
  Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify,
  LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter,
  Par, Line, Tab, Special,
  ListBullet, ListBody, ListDecimal, ListUpperLetter, ListLowerLetter, ListUpperRoman,
  ListLowerRoman, ListStart, ListFont,
};

// CodePoint is read only for Special words.
struct TWordInfo {
  TWord Word;
  char32_t CodePoint = 0;  // Special
};

// Built on the first call and kept; the keys view string literals, so they stay valid for the
// whole run.
const std::unordered_map<std::string_view, TWordInfo>& Words() {
  static const std::unordered_map<std::string_view, TWordInfo> words = [] {
    std::unordered_map<std::string_view, TWordInfo> w;
    // Destinations whose text is never shown.
    for (const char* name :
         {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
          "footer", "footerl", "footerr", "footerf", "footnote", "themedata",
          "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "listtable",
          "listoverridetable", "revtbl", "rsidtbl", "generator", "fldinst", "pnseclvl",
          "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor", "atndate", "atnref",
          "atntime", "atnicn", "atrfstart", "atrfend", "shp", "shpinst", "nonshppict",
          "template", "xe", "tc", "tcn", "txe", "rxe", "filetbl", "userprops", "docvar",
          "fontemb", "fontfile", "falt", "panose", "fname", "objdata", "objclass", "objname",
          "private", "protusertbl", "mmathPr", "pgdsctbl", "ftnsep", "ftnsepc", "ftncn",
          "aftnsep", "aftnsepc", "aftncn", "keywords", "subject", "title", "author",
          "operator", "comment", "doccomm", "company", "category", "manager", "hlinkbase",
          "wgrffmtfilter", "passwordhash", "blipuid", "formfield", "datafield"}) {
      // emplace leaves an existing entry alone, so a name listed twice keeps the meaning it was
      // first given.
      w.emplace(name, TWordInfo{TWord::SkipDestination});
    }
    const std::pair<const char*, TWord> plain[] = {
        {"fonttbl", TWord::FontTable}, {"colortbl", TWord::ColorTable},
        {"pntext", TWord::ListText}, {"listtext", TWord::ListText},
        {"pn", TWord::ListDefinition}, {"pntxtb", TWord::ListTextBefore},
        {"pntxta", TWord::ListTextAfter},
        {"mac", TWord::Mac}, {"pc", TWord::Pc}, {"pca", TWord::Pca},
        {"ansicpg", TWord::AnsiCodePage}, {"deff", TWord::DefaultFont},
        {"uc", TWord::UnicodeSkip}, {"u", TWord::Unicode},
        {"f", TWord::Font}, {"fcharset", TWord::Charset}, {"cpg", TWord::FontCodePage},
        {"red", TWord::Red}, {"green", TWord::Green}, {"blue", TWord::Blue},
        {"plain", TWord::Plain}, {"b", TWord::Bold}, {"i", TWord::Italic},
        {"ulnone", TWord::UnderlineNone}, {"strike", TWord::Strike},
        {"striked", TWord::Strike}, {"v", TWord::Hidden}, {"sub", TWord::Sub},
        {"super", TWord::Super}, {"up", TWord::Super}, {"dn", TWord::Sub},
        {"nosupersub", TWord::NoSuperSub},
        {"fs", TWord::FontSize}, {"cf", TWord::Foreground}, {"cb", TWord::Background},
        {"highlight", TWord::Background},
        {"pard", TWord::Pard}, {"ql", TWord::AlignLeft}, {"qc", TWord::AlignCenter},
        {"qr", TWord::AlignRight}, {"qj", TWord::AlignJustify}, {"qd", TWord::AlignJustify},
        {"li", TWord::LeftIndent}, {"ri", TWord::RightIndent}, {"fi", TWord::FirstIndent},
        {"sb", TWord::SpaceBefore}, {"sa", TWord::SpaceAfter},
        // Table rows and sections become paragraphs, cells tab stops.
        {"par", TWord::Par}, {"row", TWord::Par}, {"nestrow", TWord::Par},
        {"sect", TWord::Par}, {"page", TWord::Par}, {"column", TWord::Par},
        {"line", TWord::Line}, {"tab", TWord::Tab}, {"cell", TWord::Tab},
        {"nestcell", TWord::Tab},
        {"pnlvlblt", TWord::ListBullet}, {"pnlvlbody", TWord::ListBody},
        {"pnlvl", TWord::ListBody}, {"pndec", TWord::ListDecimal},
        {"pnucltr", TWord::ListUpperLetter}, {"pnlcltr", TWord::ListLowerLetter},
        {"pnucrm", TWord::ListUpperRoman}, {"pnlcrm", TWord::ListLowerRoman},
        {"pnstart", TWord::ListStart}, {"pnf", TWord::ListFont},
    };
    for (const auto& [name, word] : plain) w.emplace(name, TWordInfo{word});
    for (const char* name :
         {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
          "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
          "ulwave"}) {
      w.emplace(name, TWordInfo{TWord::Underline});
    }
    const std::pair<const char*, char32_t> specials[] = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwbo", 0x200B},
        {"zwnbo", 0x2060}, {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E},
        {"rtlmark", 0x200F},
    };
    for (const auto& [name, codePoint] : specials) w.emplace(name, TWordInfo{TWord::Special, codePoint});
    return w;
  }();
  return words;
}

// Twips kept within 22 inches, the widest page a writer offers.
int Twips(int32_t value, int min) { return std::clamp<int32_t>(value, min, 31680); }

// Letters in bijective base 26, as list labels count: 1 is A, 26 is Z, 27 is AA. For 28, n becomes
// 27, 27 % 26 = 1 gives B, 27 / 26 = 1; then n becomes 0 and gives A, so the result is "AB". Zero
// or less gives an empty string.
QString Letters(int64_t n, char first) {
  QString text;
  while (n > 0) {
    --n;
    text.prepend(QChar(static_cast<char16_t>(first + n % 26)));
    n /= 26;
  }
  return text;
}

// Outside 1 to 3999 the decimal number is used. For 14 the table gives "x", then "iv": "xiv".
QString Roman(int64_t n, bool upper) {
  if (n <= 0 || n >= 4000) return QString::number(n);
  static const std::pair<int, const char*> parts[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
      {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
  QString text;
  for (const auto& [value, letters] : parts) {
    while (n >= value) {
      text += QLatin1String(letters);
      n -= value;
    }
  }
  return upper ? text.toUpper() : text;
}

}  // namespace

// The reserve covers the deepest stack GroupStart allows, kMaxDepth + 1 entries. The first entry
// is the state outside any group; GroupEnd never pops it.
TRtfParser::TRtfParser(std::string_view input, QTextDocument& document)
    : lexer_(input), sink_(document, codePages_) {
  stack_.reserve(kMaxDepth + 1);
  stack_.emplace_back();
}

void TRtfParser::Run() {
  while (!done_) {
    const TRtfLexer::TToken token = lexer_.Next();
    using K = TRtfLexer::TKind;
    if (token.Kind == K::End) break;
    std::string_view text = token.Bytes;
    if (skipRemaining_ > 0) {
      // The characters after \uN stand in for it in readers that do not know
      // \u; a group boundary ends them.
      if (token.Kind == K::Text) {
        const size_t n = std::min(skipRemaining_, text.size());
        skipRemaining_ -= n;
        text.remove_prefix(n);
        if (text.empty()) continue;
      } else if (token.Kind != K::GroupStart && token.Kind != K::GroupEnd) {
        --skipRemaining_;
        continue;
      } else {
        skipRemaining_ = 0;
      }
    }
    // A star applies only to the token right after it. Any starred word but \pn makes its group a
    // skipped destination, even a word listed in Words.
    const bool star = starPending_;
    starPending_ = false;
    switch (token.Kind) {
      case K::GroupStart: GroupStart(); break;
      case K::GroupEnd: GroupEnd(); break;
      case K::ControlWord:
        if (star && token.Bytes != "pn") {
          SetDestination(TDestination::Skip);
        } else {
          ControlWord(token);
        }
        break;
      case K::ControlSymbol: ControlSymbol(token.Symbol); break;
      // One byte is decoded on its own through the current font's code page.
      case K::HexByte: {
        const char byte = static_cast<char>(token.Byte);
        Bytes(std::string_view(&byte, 1));
        break;
      }
      case K::Text: Text(text); break;
      case K::Binary:
      case K::End: break;
    }
  }
  // When the outer group has closed the stack is back at the state outside any group, so the block
  // format saved just before that pop is used; input that ends early uses the current group's
  // format.
  sink_.Finish(done_ ? lastBlockFormat_ : BlockFormat());
}

// Groups beyond kMaxDepth are only counted in overflow_, so words inside them change the deepest
// kept state.
void TRtfParser::GroupStart() {
  if (stack_.size() > kMaxDepth) {
    ++overflow_;
    return;
  }
  stack_.push_back(stack_.back());
}

// The braces of uncounted groups close first, keeping push and pop paired.
void TRtfParser::GroupEnd() {
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  if (stack_.size() <= 1) return;  // a brace closing nothing
  // The outer group's paragraph format is saved before its state is lost.
  if (stack_.size() == 2) lastBlockFormat_ = BlockFormat();
  stack_.pop_back();
  formatDirty_ = true;
  // listLevel_ is the stack size of the group that held \pn. When that group closes the size drops
  // below it, e.g. 3 to 2, and the marker is emitted with the state now on top.
  if (listLevel_ > stack_.size()) {
    listLevel_ = 0;
    EmitListMarker();
  }
  if (stack_.size() == 1) done_ = true;  // the document's outer group is closed
}

// A skipped destination stays skipped for the rest of the group and, since children copy it, for
// every group inside it.
void TRtfParser::SetDestination(TDestination destination) {
  TState& state = State();
  if (state.Destination == TDestination::Skip) return;
  state.Destination = destination;
}

bool TRtfParser::ShowsText() const {
  const TState& state = stack_.back();
  return (state.Destination == TDestination::Text || state.Destination == TDestination::ListText) &&
         !state.Hidden;
}

// In a skipped destination no word is acted on. Words longer than kMaxWordLength are not looked
// up. A word without a parameter, or with a nonzero one, switches on; \b0 turns bold off.
void TRtfParser::ControlWord(const TRtfLexer::TToken& token) {
  TState& state = State();
  if (state.Destination == TDestination::Skip) return;
  const auto& words = Words();
  const auto it = token.Bytes.size() <= TRtfLexer::kMaxWordLength ? words.find(token.Bytes) : words.end();
  if (it == words.end()) return;
  const int32_t param = token.Param;
  const bool on = !token.HasParam || param != 0;
  const bool inFontTable = state.Destination == TDestination::FontTable;
  const bool inList = state.Destination == TDestination::ListDefinition;
  switch (it->second.Word) {
    case TWord::SkipDestination: SetDestination(TDestination::Skip); break;
    case TWord::FontTable: SetDestination(TDestination::FontTable); break;
    case TWord::ColorTable:
      SetDestination(TDestination::ColorTable);
      colors_.clear();  // a second table replaces the first
      colorGiven_ = false;
      red_ = green_ = blue_ = 0;
      break;
    case TWord::ListText:
      // The marker is shown once: from here, or from the list definition
      // when that came first.
      if (markerShown_ || state.Destination != TDestination::Text) {
        SetDestination(TDestination::Skip);
      } else {
        SetDestination(TDestination::ListText);
        markerShown_ = true;
      }
      break;
    case TWord::ListDefinition:
      // Only one list definition is read at a time, and only from body text.
      if (state.Destination != TDestination::Text || listLevel_ != 0) {
        SetDestination(TDestination::Skip);
      } else {
        SetDestination(TDestination::ListDefinition);
        list_ = TListDefinition();
        listLevel_ = stack_.size();
      }
      break;
    case TWord::ListTextBefore:
      SetDestination(inList ? TDestination::ListTextBefore : TDestination::Skip);
      break;
    case TWord::ListTextAfter:
      SetDestination(inList ? TDestination::ListTextAfter : TDestination::Skip);
      break;
    case TWord::Mac: documentCodePage_ = 10000; break;
    case TWord::Pc: documentCodePage_ = 437; break;
    case TWord::Pca: documentCodePage_ = 850; break;
    case TWord::AnsiCodePage:
      if (param > 0) documentCodePage_ = param;
      break;
    case TWord::DefaultFont: defaultFont_ = std::max(param, 0); break;
    case TWord::UnicodeSkip: state.UnicodeSkip = std::clamp<int32_t>(param, 0, 0xFFFF); break;
    case TWord::Unicode:
      if (token.HasParam) {
        const int64_t value = param < 0 ? int64_t{param} + 0x10000 : int64_t{param};
        CodePoint(value < 0 ? 0xFFFD : static_cast<char32_t>(value));
      }
      skipRemaining_ = static_cast<size_t>(state.UnicodeSkip);
      break;
    case TWord::Font:
      if (inFontTable) {
        fontInDefinition_ = std::max(param, 0);
        // 0 means the document's code page until \fcharset or \cpg names another.
        fontCodePages_[fontInDefinition_] = 0;
      } else if (!inList) {
        state.Font = std::max(param, 0);
      }
      break;
    case TWord::Charset:
      // Only after a \f inside the font table has named the font being defined.
      if (inFontTable && fontInDefinition_ >= 0) {
        fontCodePages_[fontInDefinition_] = TRtfCodePages::OfCharset(param);
      }
      break;
    case TWord::FontCodePage:
      // A positive \cpg overrides \fcharset when it comes later, and is overridden when it comes
      // earlier.
      if (inFontTable && fontInDefinition_ >= 0 && param > 0) fontCodePages_[fontInDefinition_] = param;
      break;
    // A color word marks the entry as given; an entry closed without one becomes a transparent
    // placeholder, which CharFormat leaves unapplied.
    case TWord::Red: red_ = std::clamp<int32_t>(param, 0, 255), colorGiven_ = true; break;
    case TWord::Green: green_ = std::clamp<int32_t>(param, 0, 255), colorGiven_ = true; break;
    case TWord::Blue: blue_ = std::clamp<int32_t>(param, 0, 255), colorGiven_ = true; break;
    case TWord::Plain: {
      // Only character properties go back to their defaults; the destination, the paragraph
      // properties and UnicodeSkip stay.
      const TState defaults;
      state.Bold = defaults.Bold;
      state.Italic = defaults.Italic;
      state.Underline = defaults.Underline;
      state.Strike = defaults.Strike;
      state.Hidden = defaults.Hidden;
      state.VerticalAlign = defaults.VerticalAlign;
      state.FontSize = defaults.FontSize;
      state.Foreground = defaults.Foreground;
      state.Background = defaults.Background;
      state.Font = defaults.Font;
      formatDirty_ = true;
      break;
    }
    case TWord::Bold: state.Bold = on, formatDirty_ = true; break;
    case TWord::Italic: state.Italic = on, formatDirty_ = true; break;
    case TWord::Underline: state.Underline = on, formatDirty_ = true; break;
    case TWord::UnderlineNone: state.Underline = false, formatDirty_ = true; break;
    case TWord::Strike: state.Strike = on, formatDirty_ = true; break;
    // No format update is needed: hidden text is dropped by ShowsText, not formatted.
    case TWord::Hidden: state.Hidden = on; break;
    case TWord::Sub: state.VerticalAlign = on ? -1 : 0, formatDirty_ = true; break;
    case TWord::Super: state.VerticalAlign = on ? 1 : 0, formatDirty_ = true; break;
    case TWord::NoSuperSub: state.VerticalAlign = 0, formatDirty_ = true; break;
    case TWord::FontSize:
      // Half-points; 0 or less means the default, the top is 1638 points.
      state.FontSize = param <= 0 ? 0 : std::clamp<int32_t>(param, 2, 3276);
      formatDirty_ = true;
      break;
    case TWord::Foreground: state.Foreground = std::max(param, 0), formatDirty_ = true; break;
    case TWord::Background: state.Background = std::max(param, 0), formatDirty_ = true; break;
    case TWord::Pard: {
      // No format update is needed: the paragraph format is read when the paragraph ends.
      const TState defaults;
      state.Align = defaults.Align;
      state.LeftIndent = defaults.LeftIndent;
      state.RightIndent = defaults.RightIndent;
      state.FirstIndent = defaults.FirstIndent;
      state.SpaceBefore = defaults.SpaceBefore;
      state.SpaceAfter = defaults.SpaceAfter;
      break;
    }
    case TWord::AlignLeft: state.Align = TAlign::Left; break;
    case TWord::AlignCenter: state.Align = TAlign::Center; break;
    case TWord::AlignRight: state.Align = TAlign::Right; break;
    case TWord::AlignJustify: state.Align = TAlign::Justify; break;
    // E.g. \li40000 becomes 31680; a first-line indent alone may go negative, down to -31680.
    case TWord::LeftIndent: state.LeftIndent = Twips(param, 0); break;
    case TWord::RightIndent: state.RightIndent = Twips(param, 0); break;
    case TWord::FirstIndent: state.FirstIndent = Twips(param, -31680); break;
    case TWord::SpaceBefore: state.SpaceBefore = Twips(param, 0); break;
    case TWord::SpaceAfter: state.SpaceAfter = Twips(param, 0); break;
    case TWord::Par:
      // \par and its aliases end paragraphs only in body text, so a \par in list text adds
      // nothing.
      if (state.Destination == TDestination::Text) Paragraph();
      break;
    case TWord::Line:
      if (state.Destination == TDestination::Text) Special(QChar::LineSeparator);
      break;
    case TWord::Tab:
      // CodePoint drops the tab where text is not shown.
      Special(state.Destination == TDestination::ListText ? U' ' : U'\t');
      break;
    case TWord::Special: Special(it->second.CodePoint); break;
    case TWord::ListBullet:
      if (inList) list_.Bullet = true;
      break;
    case TWord::ListBody:
      if (inList) list_.Bullet = false;
      break;
    case TWord::ListDecimal:
      // Style numbers 0 to 4 are the cases EmitListMarker switches on.
      if (inList) list_.Style = 0;
      break;
    case TWord::ListUpperLetter:
      if (inList) list_.Style = 1;
      break;
    case TWord::ListLowerLetter:
      if (inList) list_.Style = 2;
      break;
    case TWord::ListUpperRoman:
      if (inList) list_.Style = 3;
      break;
    case TWord::ListLowerRoman:
      if (inList) list_.Style = 4;
      break;
    case TWord::ListStart:
      if (inList) list_.Start = std::clamp<int32_t>(param, 0, 1000000);
      break;
    case TWord::ListFont:
      if (inList) list_.Font = std::max(param, 0);
      break;
  }
}

void TRtfParser::ControlSymbol(char symbol) {
  // Escaped braces and backslashes are literal bytes, decoded like text. Every other symbol, among
  // them the ' left by a cut-off \'h, is ignored.
  switch (symbol) {
    case '{':
    case '}':
    case '\\': Bytes(std::string_view(&symbol, 1)); break;
    case '~': Special(0x00A0); break;   // no-break space
    case '-': Special(0x00AD); break;   // optional hyphen
    case '_': Special(0x2011); break;   // non-breaking hyphen
    // Picked up by Run for the next token only.
    case '*': starPending_ = true; break;
    case '\n':
      if (State().Destination == TDestination::Text) Paragraph();
      break;
    default: break;
  }
}

void TRtfParser::Text(std::string_view bytes) {
  TState& state = State();
  switch (state.Destination) {
    case TDestination::ColorTable:
      // Only semicolons matter; each closes one entry. {\colortbl;\red255\green0\blue0;} gives
      // entry 0 as a placeholder and entry 1 as red.
      for (char c : bytes) {
        if (c != ';') continue;
        colors_.push_back(colorGiven_ ? qRgb(red_, green_, blue_) : qRgba(0, 0, 0, 0));
        colorGiven_ = false;
        red_ = green_ = blue_ = 0;
      }
      break;
    case TDestination::ListText: {
      // The writer's tab after a bullet becomes a space: the viewer has no
      // tab stop at the item's indent.
      size_t start = 0;
      // "a\tb" gives the bytes "a", a space and the bytes "b"; a trailing tab leaves an empty last
      // piece.
      for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\t') continue;
        Bytes(bytes.substr(start, i - start));
        if (i < bytes.size()) Special(U' ');
        start = i + 1;
      }
      break;
    }
    // Font names and other text of hidden destinations reach Bytes and are dropped there.
    default: Bytes(bytes); break;
  }
}

void TRtfParser::Bytes(std::string_view bytes) {
  TState& state = State();
  if (state.Destination == TDestination::ListTextBefore || state.Destination == TDestination::ListTextAfter) {
    // Text of \pntxtb and \pntxta is collected for the marker, decoded with the code page of the
    // \pnf font if one was given, else the current font.
    const int font = list_.Font >= 0 ? list_.Font : state.Font;
    QString& target = state.Destination == TDestination::ListTextBefore ? list_.Before : list_.After;
    target += codePages_.Decode(bytes, CodePageOfFont(font));
    return;
  }
  if (!ShowsText()) return;
  UpdateCharFormat();
  sink_.AppendBytes(bytes, CodePageOfFont(state.Font));
}

void TRtfParser::CodePoint(char32_t codePoint) {
  TState& state = State();
  if (state.Destination == TDestination::ListTextBefore || state.Destination == TDestination::ListTextAfter) {
    // Only code points that fit one UTF-16 unit and are not surrogates are kept in marker text;
    // others are dropped.
    if (codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= 0xFFFF)) {
      QString& target = state.Destination == TDestination::ListTextBefore ? list_.Before : list_.After;
      target += QChar(static_cast<char16_t>(codePoint));
    }
    return;
  }
  if (!ShowsText()) return;
  UpdateCharFormat();
  sink_.AppendCodePoint(codePoint);
}

void TRtfParser::Special(char32_t codePoint) { CodePoint(codePoint); }

// Resetting markerShown_ lets the next paragraph show a marker; paragraph_ lets numbering tell
// consecutive items from a broken run.
void TRtfParser::Paragraph() {
  sink_.EndParagraph(BlockFormat());
  markerShown_ = false;
  ++paragraph_;
}

void TRtfParser::EmitListMarker() {
  const TState& state = State();
  if (markerShown_ || state.Destination != TDestination::Text) return;
  markerShown_ = true;
  QString marker;
  // A bullet uses the \pntxtb text when it has more than spaces, else U+2022.
  if (list_.Bullet) {
    marker = list_.Before.trimmed().isEmpty() ? QString(QChar(0x2022)) : list_.Before;
  } else {
    // Numbering continues only from the paragraph right before. With \pnstart1, paragraphs 4, 5
    // and 6 get 1, 2 and 3; a plain paragraph between them starts again from 1.
    number_ = lastNumberedParagraph_ == paragraph_ - 1 ? number_ + 1 : int64_t{list_.Start};
    lastNumberedParagraph_ = paragraph_;
    QString digits;
    switch (list_.Style) {
      case 1: digits = Letters(number_, 'A'); break;
      case 2: digits = Letters(number_, 'a'); break;
      case 3: digits = Roman(number_, true); break;
      case 4: digits = Roman(number_, false); break;
      default: digits = QString::number(number_); break;
    }
    // E.g. "(" + "iv" + ")" for item 4 with \pnlcrm.
    marker = list_.Before + digits + list_.After;
  }
  UpdateCharFormat();
  // The space separates the marker from the item's text.
  sink_.AppendText(marker + QLatin1Char(' '));
}

int TRtfParser::CodePageOfFont(int font) const {
  // A negative font number stands for the \deff font; a font not in the table, or with 0, uses the
  // document's code page.
  const auto it = fontCodePages_.find(font >= 0 ? font : defaultFont_);
  if (it != fontCodePages_.end() && it->second != 0) return it->second;
  return documentCodePage_;
}

void TRtfParser::UpdateCharFormat() {
  // The format goes to sink_ once per change, however many runs of text follow.
  if (!formatDirty_) return;
  formatDirty_ = false;
  sink_.SetCharFormat(CharFormat());
}

QTextCharFormat TRtfParser::CharFormat() const {
  const TState& state = stack_.back();
  QTextCharFormat format;
  // Only what the document sets, so that the rest comes from the widget.
  if (state.Bold) format.setFontWeight(QFont::Bold);
  if (state.Italic) format.setFontItalic(true);
  if (state.Underline) format.setFontUnderline(true);
  if (state.Strike) format.setFontStrikeOut(true);
  if (state.VerticalAlign != 0) {
    format.setVerticalAlignment(state.VerticalAlign > 0 ? QTextCharFormat::AlignSuperScript
                                                        : QTextCharFormat::AlignSubScript);
  }
  if (state.FontSize > 0) format.setFontPointSize(state.FontSize / 2.0);
  const auto color = [this](int index) {
    // An index beyond the table gives a transparent color, so the widget's color stays; \cf0
    // usually meets the placeholder entry 0 in the same way.
    return static_cast<size_t>(index) < colors_.size() ? colors_[static_cast<size_t>(index)] : qRgba(0, 0, 0, 0);
  };
  const QRgb foreground = color(state.Foreground);
  if (qAlpha(foreground) != 0) format.setForeground(QColor(foreground));
  const QRgb background = color(state.Background);
  if (qAlpha(background) != 0) format.setBackground(QColor(background));
  return format;
}

QTextBlockFormat TRtfParser::BlockFormat() const {
  const TState& state = stack_.back();
  QTextBlockFormat format;
  switch (state.Align) {
    case TAlign::Left: break;
    case TAlign::Center: format.setAlignment(Qt::AlignHCenter); break;
    case TAlign::Right: format.setAlignment(Qt::AlignRight); break;
    case TAlign::Justify: format.setAlignment(Qt::AlignJustify); break;
  }
  // Twips to pixels at 96 dots per inch.  A hanging first line goes no
  // further left than the page.
  if (state.LeftIndent != 0) format.setLeftMargin(state.LeftIndent / 15.0);
  if (state.RightIndent != 0) format.setRightMargin(state.RightIndent / 15.0);
  // E.g. \li360\fi-720 gives -360, a 24-pixel hang, instead of -720.
  const int first = std::max(state.FirstIndent, -state.LeftIndent);
  if (first != 0) format.setTextIndent(first / 15.0);
  if (state.SpaceBefore != 0) format.setTopMargin(state.SpaceBefore / 15.0);
  if (state.SpaceAfter != 0) format.setBottomMargin(state.SpaceAfter / 15.0);
  return format;
}
