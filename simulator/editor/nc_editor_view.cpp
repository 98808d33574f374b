// The NC editor view: text model over the file's bytes, error colours, marker column, keys and
// the editor's commands.
#include "simulator/editor/nc_editor_view.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "platform/frame.h"
#include "platform/qt_text.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace sim {
namespace {

constexpr plat::Color kPureRed = plat::rgb(255, 0, 0);
constexpr plat::Color kReadOnlyGrey = plat::rgb(192, 192, 192);
constexpr plat::Color kBlack = plat::rgb(0, 0, 0);
constexpr char32_t kByteEscapeFirst = 0x10FE00;
constexpr char32_t kByteEscapeLast = 0x10FEFF;

// What the editor keeps with a line, only where it has any: its bytes in the file when the shown
// text would not give them back exactly (dropped when the line is edited), the line end when it
// differs from the file's first one, and the red runs in characters of the shown text. Most lines
// have none: a copy of every line would hold the program twice.
// The records count themselves for their view, so a pass over a program whose lines have none
// reads every line from its take, and clears colours, without looking at the lines themselves.
class BlockData : public QTextBlockUserData {
 public:
  explicit BlockData(std::shared_ptr<LineRecordCounts> counts) : counts_(std::move(counts)) { ++counts_->records; }
  ~BlockData() override {
    drop_bytes();
    --counts_->records;
  }
  const std::optional<std::string>& bytes() const { return bytes_; }
  void set_bytes(std::string_view bytes) {
    if (!bytes_) ++counts_->with_bytes;
    bytes_ = std::string(bytes);
  }
  void drop_bytes() {
    if (bytes_) --counts_->with_bytes;
    bytes_.reset();
  }

  std::optional<std::string> line_end;
  std::vector<core::NcErrorRange> errors;
  bool coloured = false;  // the line's layout holds red runs (asking the layout would make one)

 private:
  std::shared_ptr<LineRecordCounts> counts_;  // shared: the document may drop its lines after the view
  std::optional<std::string> bytes_;
};

BlockData* data_of(const QTextBlock& block) { return static_cast<BlockData*>(block.userData()); }

BlockData& ensure_data(QTextBlock block, const std::shared_ptr<LineRecordCounts>& counts) {
  if (BlockData* d = data_of(block)) return *d;
  auto* d = new BlockData(counts);
  block.setUserData(d);
  return *d;
}

QString shown_text(std::string_view cp950) { return plat::qt_text::cp950_to_qstring(cp950); }

// The file's bytes of a shown text into out; most NC lines are plain ASCII and copy straight.
void file_bytes_into(QStringView shown, std::string& out) {
  const qsizetype n = shown.size();
  const QChar* p = shown.constData();
  out.resize(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = p[i].unicode();
    if (u >= 0x80) {
      const QByteArray utf8 = shown.toUtf8();
      out = plat::utf8_to_cp950(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
      return;
    }
    out[static_cast<std::size_t>(i)] = static_cast<char>(u);
  }
}

std::string file_bytes(const QString& shown) {
  std::string out;
  file_bytes_into(shown, out);
  return out;
}

// Printable ASCII and tabs: the document keeps such a line exactly as it was given.
bool plain_printable(std::string_view bytes) {
  for (char c : bytes)
    if ((c < 0x20 || c > 0x7E) && c != '\t') return false;
  return true;
}

bool all_ascii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Bytes one shown code point stands for in the file.
int cp950_bytes_of(char32_t cp) {
  if (cp < 0x80 || (cp >= kByteEscapeFirst && cp <= kByteEscapeLast)) return 1;
  const QString one = QString::fromUcs4(&cp, 1);
  return static_cast<int>(std::max<std::size_t>(1, file_bytes(one).size()));
}

// The code point at i and how many UTF-16 units it takes.
char32_t code_point_at(const QString& text, int i, int& units) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    units = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  units = 1;
  return c.unicode();
}

// The character position (UTF-16 units) where a byte column of the line's bytes falls; a column
// inside a two-byte character rounds up to its end.
int char_pos_of_byte(const QString& text, int byte) {
  if (byte <= 0) return 0;
  if (all_ascii(text)) return std::min<int>(byte, static_cast<int>(text.size()));
  int bytes = 0, i = 0, units = 1;
  while (i < text.size() && bytes < byte) {
    bytes += cp950_bytes_of(code_point_at(text, i, units));
    i += units;
  }
  return i;
}

// Ranges sorted and merged, empty ones dropped.
std::vector<core::NcErrorRange> merged(std::vector<core::NcErrorRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const core::NcErrorRange& a, const core::NcErrorRange& b) { return a.begin < b.begin; });
  std::vector<core::NcErrorRange> out;
  for (const auto& r : ranges) {
    if (r.end <= r.begin) continue;
    if (!out.empty() && r.begin <= out.back().end)
      out.back().end = std::max(out.back().end, r.end);
    else
      out.push_back(r);
  }
  return out;
}

// Moves a range through an edit at p that removed `removed` characters and added `added`: text
// typed inside a red run or right behind it turns red too, as it takes the colour before it.
void shift_range(core::NcErrorRange& r, int p, int removed, int added) {
  auto after_removal = [&](int x) { return x <= p ? x : (x >= p + removed ? x - removed : p); };
  r.begin = after_removal(r.begin);
  r.end = after_removal(r.end);
  if (r.end <= r.begin) {
    r.end = r.begin;
    return;
  }
  if (p <= r.begin) {
    r.begin += added;
    r.end += added;
  } else if (p <= r.end) {
    r.end += added;
  }
}

QColor qcolor(plat::Color c) { return plat::qt_text::to_qcolor(c); }

// The marker bitmap: an arrow pointing at the line, black on white so that AND leaves the
// background wherever the picture is white.
QImage make_marker_bitmap() {
  QImage image(8, 12, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 12; ++y) {
    const int half = y < 6 ? y : 11 - y;  // 0..5..0
    for (int x = 1; x <= 1 + half && x < 8; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
  }
  return image;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The marker column: 8 pixels at the left edge, outside the text.
class CRundView::MarkerColumn : public QWidget {
 public:
  explicit MarkerColumn(CRundView* view) : QWidget(view), view_(view) {}

 protected:
  void paintEvent(QPaintEvent* event) override { view_->paint_marker_column(event); }

 private:
  CRundView* view_;
};

// ---------------------------------------------------------------------------------------------
// The find and replace dialog: moves its values into FindOptions and calls the view.
class CRundView::FindDialog : public QDialog {
 public:
  explicit FindDialog(CRundView* view) : QDialog(view), view_(view) {
    setModal(false);
    auto* grid = new QGridLayout(this);
    find_ = new QLineEdit(this);
    replace_ = new QLineEdit(this);
    replace_label_ = new QLabel(QString::fromUtf8("取代為:"), this);
    match_case_ = new QCheckBox(QString::fromUtf8("大小寫須相符"), this);
    whole_word_ = new QCheckBox(QString::fromUtf8("全字拼寫須相符"), this);
    up_ = new QRadioButton(QString::fromUtf8("向上"), this);
    auto* down = new QRadioButton(QString::fromUtf8("向下"), this);
    down->setChecked(true);
    auto* next = new QPushButton(QString::fromUtf8("找下一個"), this);
    replace_button_ = new QPushButton(QString::fromUtf8("取代"), this);
    replace_all_ = new QPushButton(QString::fromUtf8("全部取代"), this);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    next->setDefault(true);
    grid->addWidget(new QLabel(QString::fromUtf8("尋找目標:"), this), 0, 0);
    grid->addWidget(find_, 0, 1);
    grid->addWidget(next, 0, 2);
    grid->addWidget(replace_label_, 1, 0);
    grid->addWidget(replace_, 1, 1);
    grid->addWidget(replace_button_, 1, 2);
    grid->addWidget(match_case_, 2, 0, 1, 2);
    grid->addWidget(replace_all_, 2, 2);
    grid->addWidget(whole_word_, 3, 0, 1, 2);
    grid->addWidget(cancel, 3, 2);
    grid->addWidget(up_, 4, 0);
    grid->addWidget(down, 4, 1);
    connect(next, &QPushButton::clicked, this, [this] {
      if (!view_->FindText(options())) core::beep_tone();
    });
    connect(replace_button_, &QPushButton::clicked, this, [this] {
      if (!view_->ReplaceSelection(options(), replace_->text().toStdString())) core::beep_tone();
    });
    connect(replace_all_, &QPushButton::clicked, this,
            [this] { view_->ReplaceAll(options(), replace_->text().toStdString()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  }

  void open_as(bool replace) {
    setWindowTitle(QString::fromUtf8(replace ? "取代" : "尋找"));
    for (QWidget* w : {static_cast<QWidget*>(replace_label_), static_cast<QWidget*>(replace_),
                       static_cast<QWidget*>(replace_button_), static_cast<QWidget*>(replace_all_)})
      w->setVisible(replace);
    up_->setEnabled(!replace);
    const QString selected = view_->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find_->setText(selected);
    show();
    raise();
    activateWindow();
    find_->setFocus();
  }

  FindOptions options() const {
    FindOptions o;
    o.text = find_->text().toStdString();
    o.match_case = match_case_->isChecked();
    o.whole_word = whole_word_->isChecked();
    o.backward = up_->isEnabled() && up_->isChecked();
    return o;
  }

 private:
  CRundView* view_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QLabel* replace_label_;
  QCheckBox* match_case_;
  QCheckBox* whole_word_;
  QRadioButton* up_;
  QPushButton* replace_button_;
  QPushButton* replace_all_;
};

// ---------------------------------------------------------------------------------------------

CRundView::CRundView(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setViewportMargins(kMarkerColumnWidth, 0, 0, 0);
  marker_column_ = new MarkerColumn(this);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { on_contents_change(position, removed, added); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int) { marker_column_->update(); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!selection_hidden_) update_status_panes();
  });
  ApplySettings();
}

CRundView::~CRundView() = default;

void CRundView::set_hooks(EditorHooks hooks) { hooks_ = std::move(hooks); }

NcPassHooks CRundView::pass_hooks() const {
  NcPassHooks h;
  h.close_help_window = [this] {
    if (hooks_.close_help_window && (!hooks_.help_window_open || hooks_.help_window_open())) hooks_.close_help_window();
  };
  h.show_online_errors = hooks_.show_online_errors;
  h.sequence_dialog = hooks_.sequence_dialog;
  return h;
}

bool CRundView::simulating() const { return core::hooks().simulating(); }

// --- Settings, colours and font -------------------------------------------------------------

void CRundView::ApplySettings() {
  apply_font();
  apply_colours();
}

void CRundView::apply_colours() {
  const core::EnvSettings& env = core::env_settings();
  background_ = env.colours[core::kColourWorkArea] & 0xFFFFFF;
  text_colour_ = ~background_ & 0xFFFFFF;
  QPalette pal = palette();
  pal.setColor(QPalette::Base, qcolor(read_only_mode_ ? kReadOnlyGrey : background_));
  pal.setColor(QPalette::Text, qcolor(read_only_mode_ ? kBlack : text_colour_));
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
  marker_column_->update();
}

void CRundView::apply_font() {
  const core::EnvSettings& env = core::env_settings();
  QFont font;
  QStringList families;
  if (!env.font_face.empty()) families << plat::qt_text::cp950_to_qstring(env.font_face);
  families << QString::fromLatin1(plat::qt_text::kCjkFallback);
  font.setFamilies(families);
  font.setPointSize(std::max(1, env.font_size));
  font.setWeight(env.font_weight >= 700 ? QFont::Bold : QFont::Normal);
  font.setItalic(env.font_italic != 0);
  setFont(font);
  document()->setDefaultFont(font);
}

// --- Text of the file ------------------------------------------------------------------------

std::string CRundView::text_bytes() const {
  std::string out, line;
  out.reserve(static_cast<std::size_t>(document()->characterCount()) + document()->blockCount());
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
    const BlockData* d = data_of(b);
    if (d && d->bytes()) {
      out += *d->bytes();
    } else {
      file_bytes_into(b.text(), line);
      out += line;
    }
    if (!b.next().isValid()) break;  // the last line has no line end of its own
    out += d && d->line_end ? *d->line_end : line_end_;
  }
  return out;
}

void CRundView::set_text_bytes(std::string_view bytes) {
  // Line ends of the bytes; a CP950 trail byte is never CR or LF, so this split is the text's.
  std::vector<std::string_view> ends;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ends.push_back(bytes.substr(i, 2));
      ++i;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      ends.push_back(bytes.substr(i, 1));
    }
  }
  line_end_ = ends.empty() ? std::string("\r\n") : std::string(ends.front());

  const QString shown = shown_text(bytes);
  QString joined;
  joined.reserve(shown.size());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown[i];
    if (c == u'\r') {
      joined += u'\n';
      if (i + 1 < shown.size() && shown[i + 1] == u'\n') ++i;
    } else {
      joined += c;
    }
  }
  if (pass_cursor_ && edit_block_open_) pass_cursor_->endEditBlock();
  edit_block_open_ = false;
  drop_snapshot();
  own_change_ = true;
  setPlainText(joined);
  own_change_ = false;
  cached_index_ = -1;
  // A line keeps its bytes only where the shown text does not give them back, and its line end
  // only where it differs from the first.
  QTextBlock b = document()->firstBlock();
  std::size_t start = 0;
  std::string given_back;
  for (std::size_t line = 0; b.isValid(); ++line, b = b.next()) {
    std::string_view original, own_end;
    if (line < ends.size()) {
      const std::size_t end = static_cast<std::size_t>(ends[line].data() - bytes.data());
      original = bytes.substr(start, end - start);
      if (ends[line] != line_end_) own_end = ends[line];
      start = end + ends[line].size();
    } else {
      original = bytes.substr(std::min(start, bytes.size()));
    }
    bool exact = plain_printable(original);
    if (!exact) {
      file_bytes_into(b.text(), given_back);
      exact = given_back == original;
    }
    if (exact && own_end.empty()) continue;
    BlockData& d = ensure_data(b, line_records_);
    if (!exact) d.set_bytes(original);
    if (!own_end.empty()) d.line_end = std::string(own_end);
  }
  marked_line_ = -1;
  g_typed_ = false;
  set_modified(false);
  marker_column_->update();
  update_status_panes();
}

bool CRundView::is_modified() const { return document()->isModified(); }
void CRundView::set_modified(bool modified) { document()->setModified(modified); }

int CRundView::CountLines() const {
  const QTextDocument* doc = document();
  if (doc->blockCount() == 1 && doc->firstBlock().length() <= 1) return 0;
  return doc->blockCount();
}

// --- core::NcText ----------------------------------------------------------------------------------

QTextBlock CRundView::block_at(int index) const {
  if (cached_index_ >= 0 && cached_block_.isValid()) {
    if (index == cached_index_) return cached_block_;
    if (index == cached_index_ + 1) {
      cached_block_ = cached_block_.next();
      cached_index_ = cached_block_.isValid() ? index : -1;
      return cached_block_;
    }
  }
  cached_block_ = document()->findBlockByNumber(index);
  cached_index_ = cached_block_.isValid() ? index : -1;
  return cached_block_;
}

int CRundView::line_count() const { return document()->blockCount(); }

std::string_view CRundView::line_view(int index, std::string& scratch) const {
  if (selection_hidden_ && !snapshot_valid_ && !snapshot_spent_) take_snapshot();
  if (snapshot_valid_ && index >= 0 && static_cast<std::size_t>(index) + 1 < snapshot_starts_.size()) {
    const std::size_t from = snapshot_starts_[static_cast<std::size_t>(index)];
    const std::size_t to = snapshot_starts_[static_cast<std::size_t>(index) + 1];
    return std::string_view(snapshot_).substr(from, to - from);
  }
  const QTextBlock b = block_at(index);
  if (!b.isValid()) {
    scratch.clear();
    return scratch;
  }
  const BlockData* d = data_of(b);
  if (d && d->bytes()) return *d->bytes();
  file_bytes_into(b.text(), scratch);
  return scratch;
}

void CRundView::read_line(int index, std::string& out) const {
  const std::string_view line = line_view(index, out);
  if (line.data() != out.data() || line.size() != out.size()) out.assign(line);
}

// A block's text rebuilds itself from the document's pieces on every call, several times the cost
// of the check itself; a pass reads every line, so it takes the whole text once, as the file's
// bytes line after line (a line keeping its own bytes gives those), and cuts views from it.
void CRundView::take_snapshot() const {
  snapshot_spent_ = true;
  const QString raw = document()->toRawText();
  const QChar* p = raw.constData();
  const qsizetype n = raw.size();
  snapshot_.clear();
  snapshot_.reserve(static_cast<std::size_t>(n));
  snapshot_starts_.clear();
  snapshot_starts_.reserve(static_cast<std::size_t>(document()->blockCount()) + 1);
  snapshot_starts_.push_back(0);
  // Lines with bytes of their own are found by walking the lines alongside; most programs have none.
  QTextBlock block = line_records_->with_bytes > 0 ? document()->firstBlock() : QTextBlock();
  std::string scratch;
  snapshot_.resize(static_cast<std::size_t>(n));
  char* out = snapshot_.data();
  std::size_t at = 0;  // bytes written
  qsizetype from = 0;  // the line's first character
  bool plain = true;   // the line so far is ASCII and copied byte for byte
  for (qsizetype i = 0; i <= n; ++i) {
    // Four ASCII characters at a time while they last (a line break is not ASCII).
    for (; i + 4 <= n; i += 4, at += 4) {
      const char16_t a = p[i].unicode(), b = p[i + 1].unicode(), c = p[i + 2].unicode(), e = p[i + 3].unicode();
      if ((a | b | c | e) >= 0x80) break;
      out[at] = static_cast<char>(a);
      out[at + 1] = static_cast<char>(b);
      out[at + 2] = static_cast<char>(c);
      out[at + 3] = static_cast<char>(e);
    }
    const char16_t u = i < n ? p[i].unicode() : char16_t(QChar::ParagraphSeparator);
    if (u < 0x80) {
      out[at++] = static_cast<char>(u);
      continue;
    }
    if (u != QChar::ParagraphSeparator) {
      plain = false;
      continue;
    }
    // The line ends: a line with bytes of its own, or with characters beyond ASCII, is written
    // again from its start.
    const std::size_t line_start = snapshot_starts_.back();
    const BlockData* d = block.isValid() ? data_of(block) : nullptr;
    if ((d && d->bytes()) || !plain) {
      if (d && d->bytes())
        scratch = *d->bytes();
      else
        file_bytes_into(QStringView(raw).mid(from, i - from), scratch);
      // Room for these bytes and one byte for each character still to come.
      const std::size_t needed = line_start + scratch.size() + static_cast<std::size_t>(n - i);
      if (snapshot_.size() < needed) snapshot_.resize(std::max(needed, snapshot_.size() + snapshot_.size() / 2));
      out = snapshot_.data();
      std::memcpy(out + line_start, scratch.data(), scratch.size());
      at = line_start + scratch.size();
    }
    snapshot_starts_.push_back(at);
    if (block.isValid()) block = block.next();
    from = i + 1;
    plain = true;
  }
  snapshot_.resize(at);
  // One separator between each two blocks, or the cut would not be the blocks': read them one by one.
  snapshot_valid_ = static_cast<int>(snapshot_starts_.size()) == document()->blockCount() + 1;
  if (!snapshot_valid_) drop_snapshot();
}

void CRundView::drop_snapshot() const {
  snapshot_valid_ = false;
  std::string().swap(snapshot_);
  std::vector<std::size_t>().swap(snapshot_starts_);
}

void CRundView::replace_line(int index, std::string_view text) {
  QTextBlock b = block_at(index);
  if (!b.isValid()) return;
  // While the passes hide the selection their edits gather into one undo step.
  if (selection_hidden_ && !edit_block_open_) {
    pass_cursor_ = std::make_unique<QTextCursor>(document());
    pass_cursor_->beginEditBlock();
    edit_block_open_ = true;
  }
  if (BlockData* d = data_of(b)) d->errors.clear();
  // Inside the pass's edit block the change is told only when the block closes: drop the take now.
  drop_snapshot();
  QTextCursor c(b);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  own_change_ = true;
  c.insertText(shown_text(text));
  own_change_ = false;
  cached_index_ = -1;
  const QTextBlock replaced = block_at(index);
  std::string given_back;
  file_bytes_into(replaced.text(), given_back);
  if (given_back != text) ensure_data(replaced, line_records_).set_bytes(text);
  else if (BlockData* d = data_of(replaced)) d->drop_bytes();
  apply_error_formats(replaced);
}

void CRundView::apply_error_formats(const QTextBlock& block) {
  if (!block.isValid()) return;
  // Colours live with the line that has them: a line without red runs is never given a layout
  // object here (Qt lays out only the lines it shows).
  BlockData* d = data_of(block);
  if (!d) return;
  QList<QTextLayout::FormatRange> ranges;
  QTextCharFormat red;
  red.setForeground(qcolor(kPureRed));
  for (const auto& r : merged(d->errors)) ranges.append({r.begin, r.end - r.begin, red});
  if (ranges.isEmpty() && !d->coloured) return;
  block.layout()->setFormats(ranges);
  d->coloured = !ranges.isEmpty();
  const bool was_own = own_change_;
  own_change_ = true;
  recolouring_ = true;
  document()->markContentsDirty(block.position(), block.length());
  recolouring_ = false;
  own_change_ = was_own;
}

void CRundView::mark_error(int index, int begin, int end) {
  QTextBlock b = block_at(index);
  if (!b.isValid() || end <= begin) return;
  const QString text = b.text();
  const int from = char_pos_of_byte(text, begin);
  const int to = char_pos_of_byte(text, end);
  if (to <= from) return;
  ensure_data(b, line_records_).errors.push_back({from, to});
  apply_error_formats(b);
}

void CRundView::clear_errors(int index) {
  if (line_records_->records == 0) return;  // no line has colours to clear
  QTextBlock b = block_at(index);
  BlockData* d = b.isValid() ? data_of(b) : nullptr;
  if (!d || d->errors.empty()) return;
  d->errors.clear();
  apply_error_formats(b);
}

std::vector<core::NcErrorRange> CRundView::error_char_ranges(int index) const {
  const QTextBlock b = block_at(index);
  const BlockData* d = b.isValid() ? data_of(b) : nullptr;
  return d ? merged(d->errors) : std::vector<core::NcErrorRange>{};
}

void CRundView::select_line(int index) {
  const QTextBlock b = block_at(index);
  if (!b.isValid()) return;
  if (selection_hidden_) {
    hidden_selected_line_ = index;
    hidden_caret_line_ = index;
    hidden_caret_column_ = b.length() - 1;
    return;
  }
  QTextCursor c(b);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void CRundView::set_caret(int index, int column) {
  index = std::clamp(index, 0, std::max(0, line_count() - 1));
  const QTextBlock b = block_at(index);
  if (!b.isValid()) return;
  const int at = std::min(char_pos_of_byte(b.text(), column), b.length() - 1);
  if (selection_hidden_) {
    hidden_caret_line_ = index;
    hidden_caret_column_ = at;
    hidden_selected_line_ = -1;
    return;
  }
  QTextCursor c(b);
  c.setPosition(b.position() + at);
  setTextCursor(c);
}

int CRundView::caret_line() const { return selection_hidden_ ? hidden_caret_line_ : textCursor().blockNumber(); }

void CRundView::hide_selection(bool hide) {
  if (hide == selection_hidden_) return;
  if (hide) {
    const QTextCursor c = textCursor();
    hidden_caret_line_ = c.blockNumber();
    hidden_caret_column_ = c.positionInBlock();
    hidden_selected_line_ = -1;
    selection_hidden_ = true;
    snapshot_spent_ = false;
    return;
  }
  selection_hidden_ = false;
  drop_snapshot();
  if (edit_block_open_) {
    own_change_ = true;
    pass_cursor_->endEditBlock();
    own_change_ = false;
    edit_block_open_ = false;
    pass_cursor_.reset();
    cached_index_ = -1;
  }
  if (hidden_selected_line_ >= 0) {
    select_line(hidden_selected_line_);
  } else {
    const QTextBlock b = block_at(std::clamp(hidden_caret_line_, 0, std::max(0, line_count() - 1)));
    QTextCursor c(b);
    c.setPosition(b.position() + std::clamp(hidden_caret_column_, 0, b.length() - 1));
    setTextCursor(c);
  }
  update_status_panes();
}

// Keeps the red runs in step with typing: runs move with the text, and an edit that joins or
// splits lines drops the runs that no longer fit their line.
void CRundView::on_contents_change(int position, int removed, int added) {
  cached_index_ = -1;
  if (!recolouring_ && snapshot_valid_) drop_snapshot();
  if (own_change_) return;
  QTextBlock first = document()->findBlock(position);
  const QTextBlock last = document()->findBlock(position + added);
  if (!first.isValid()) return;
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    BlockData* d = data_of(b);
    if (d) d->drop_bytes();
    if (d && !d->errors.empty()) {
      if (b == first) {
        const int local = position - b.position();
        for (auto& r : d->errors) shift_range(r, local, removed, added);
      } else {
        d->errors.clear();  // a line made by this edit
      }
      const int length = b.length() - 1;
      for (auto& r : d->errors) {
        r.begin = std::min(r.begin, length);
        r.end = std::min(r.end, length);
      }
      d->errors = merged(d->errors);
    }
    if (d && (!d->errors.empty() || d->coloured)) apply_error_formats(b);
    if (b == last) break;
  }
}

// --- Services ---------------------------------------------------------------------------------

void CRundView::ShowLine(int nc_line) {
  setFocus();
  hide_selection(false);
  const int index = std::clamp(nc_line - 1, 0, std::max(0, line_count() - 1));
  marked_line_ = index;
  set_caret(index, 0);
  ensureCursorVisible();
  marker_column_->update();
}

void CRundView::ClearMark() {
  marked_line_ = -1;
  marker_column_->update();
}

void CRundView::SetReadOnly() {
  read_only_mode_ = true;
  setReadOnly(true);
  // Read-only still moves the caret with the keys, as the run's line mark needs.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  apply_colours();
}

void CRundView::SetWritable() {
  read_only_mode_ = false;
  setReadOnly(false);
  setTextInteractionFlags(Qt::TextEditorInteraction);
  apply_colours();
}

const QImage& CRundView::marker_bitmap() {
  static const QImage image = make_marker_bitmap();
  return image;
}

void CRundView::paint_marker_column(QPaintEvent*) {
  QPainter painter(marker_column_);
  painter.fillRect(marker_column_->rect(), qcolor(read_only_mode_ || simulating() ? kReadOnlyGrey : background_));
  if (marked_line_ < 0) return;
  const QTextBlock b = block_at(marked_line_);
  if (!b.isValid() || !b.isVisible()) return;
  const int top = static_cast<int>(blockBoundingGeometry(b).translated(contentOffset()).top());
  if (top < 0 || top >= viewport()->height()) return;
  const int height = std::max(1, font().pointSize());
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.drawImage(QRect(0, top + 2, kMarkerColumnWidth, height), marker_bitmap());
}

void CRundView::resizeEvent(QResizeEvent* event) {
  // Lines never wrap, so a new width changes no line's layout; told of a width change, the base
  // class would lay out every line of the program again and give each a layout object of its own.
  // It hears of the height only and still fits the scroll bars to the new size.
  if (lineWrapMode() == QPlainTextEdit::NoWrap && event->oldSize().width() != event->size().width()) {
    QResizeEvent height_only(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&height_only);
  } else {
    QPlainTextEdit::resizeEvent(event);
  }
  const QRect cr = contentsRect();
  marker_column_->setGeometry(QRect(cr.left(), cr.top(), kMarkerColumnWidth, cr.height()));
}

void CRundView::update_status_panes() {
  plat::FrameHost& frame = plat::frame();
  const QTextCursor c = textCursor();
  char caret[32];
  std::snprintf(caret, sizeof caret, "%03d , %03d", c.blockNumber() + 1, c.positionInBlock() + 1);
  frame.set_status_pane(kPaneCaret, caret);
  frame.set_status_pane(kPaneOverwrite, overwriteMode() ? "OVR" : "   ");
  const core::EnvSettings& env = core::env_settings();
  frame.set_status_pane(kPaneOnlineCheck, env.online_check ? "語法檢查" : "");
  frame.set_status_pane(kPaneOnlineHelp, env.online_help ? "線上說明" : "");
}

// --- Keys --------------------------------------------------------------------------------------

void CRundView::keyPressEvent(QKeyEvent* event) {
  if (key_before_default(event)) return;
  const QString text = event->text();
  const bool character = !text.isEmpty() && (text[0].unicode() >= 0x20 || text[0] == u'\r');
  if (simulating() && character) {
    // The run loop takes the character; nothing else happens.
    if (text[0].unicode() < 0x80) core::hooks().simulation_key(static_cast<char>(text[0].unicode()));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
  if (character) character_after_default(text, event->key());
}

bool CRundView::key_before_default(QKeyEvent* event) {
  core::EnvSettings& env = core::env_settings();
  switch (event->key()) {
    case Qt::Key_Escape:
      if (hooks_.close_help_window && (!hooks_.help_window_open || hooks_.help_window_open()))
        hooks_.close_help_window();
      if (hooks_.escape_to_view)
        hooks_.escape_to_view();
      else if (simulating())
        core::hooks().simulation_key(core::kKeyEsc);
      return true;
    case Qt::Key_Insert:
      setOverwriteMode(!overwriteMode());
      update_status_panes();
      return true;
    case Qt::Key_F1:
      if (hooks_.show_command_reference) hooks_.show_command_reference();
      return true;
    case Qt::Key_F2:
      OnFindNextError();
      return true;
    case Qt::Key_F4:
      upper_case_selection();
      return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F11:
    case Qt::Key_F12:
      if (hooks_.key_to_view) hooks_.key_to_view(event->key());
      return true;
    case Qt::Key_F7:
      env.online_check = env.online_check ? 0 : 1;
      update_status_panes();
      return true;
    case Qt::Key_F8:
      env.online_help = env.online_help ? 0 : 1;
      update_status_panes();
      return true;
    default:
      return false;
  }
}

void CRundView::character_after_default(const QString& text, int key) {
  const core::EnvSettings& env = core::env_settings();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    g_typed_ = false;
    if (hooks_.close_help_window && (!hooks_.help_window_open || hooks_.help_window_open()))
      hooks_.close_help_window();
    if (env.online_check) check_current_line(*this, pass_hooks());
    return;
  }
  const char16_t c = text[0].unicode();
  if (c >= u'0' && c <= u'9') {
    if (env.online_help && g_typed_ && hooks_.help_window_digit) hooks_.help_window_digit(static_cast<char>(c));
  } else {
    g_typed_ = c == u'G';
    if (g_typed_ && hooks_.help_window_restart) hooks_.help_window_restart();
  }
}

// F4: a-z of the selection in upper case; every other character (Big5 among them) stays.
void CRundView::upper_case_selection() {
  if (isReadOnly()) return;
  QTextCursor c = textCursor();
  if (!c.hasSelection()) return;
  QString text = c.selectedText();
  for (QChar& ch : text)
    if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - u'a' + u'A');
  c.insertText(text);
  c.setPosition(c.position() - static_cast<int>(text.size()));
  c.setPosition(c.position() + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void CRundView::contextMenuEvent(QContextMenuEvent* event) {
  if (hooks_.show_edit_menu) {
    hooks_.show_edit_menu(event->globalPos().x(), event->globalPos().y());
    return;
  }
  QPlainTextEdit::contextMenuEvent(event);
}

// --- Commands ---------------------------------------------------------------------------------

bool CRundView::OnCommand(int command_id) {
  switch (command_id) {
    case kCmdSequenceNumber: OnSequenceNumber(); return true;
    case kCmdGoToLine: OnGoToLine(); return true;
    case kCmdMark: OnMark(); return true;
    case kCmdSyntaxCheck: OnSyntaxCheck(); return true;
    case kCmdFindNextError: OnFindNextError(); return true;
    case kCmdFont: OnFont(); return true;
    case plat::cmd::kEditUndo: OnEditUndo(); return true;
    case plat::cmd::kEditCut: OnEditCut(); return true;
    case plat::cmd::kEditCopy: OnEditCopy(); return true;
    case plat::cmd::kEditPaste: OnEditPaste(); return true;
    case plat::cmd::kEditClear: OnEditClear(); return true;
    case plat::cmd::kEditSelectAll: OnEditSelectAll(); return true;
    case plat::cmd::kEditFind: OnEditFind(); return true;
    case plat::cmd::kEditRepeat: OnEditFindNext(); return true;
    case plat::cmd::kEditReplace: OnEditReplace(); return true;
    default: return false;
  }
}

bool CRundView::CanDo(int command_id) const {
  const bool has_selection = textCursor().hasSelection();
  switch (command_id) {
    case plat::cmd::kEditUndo:
      return !isReadOnly() && document()->isUndoAvailable();
    case plat::cmd::kEditCut:
    case plat::cmd::kEditClear:
      return !isReadOnly() && has_selection;
    case plat::cmd::kEditCopy:
      return has_selection;
    case plat::cmd::kEditPaste:
      return !isReadOnly() && canPaste();
    case plat::cmd::kEditReplace:
      return !isReadOnly();
    case plat::cmd::kEditSelectAll:
    case plat::cmd::kEditFind:
    case plat::cmd::kEditRepeat:
      return true;
    case kCmdSequenceNumber:
    case kCmdSyntaxCheck:
    case kCmdFindNextError:
    case kCmdFont:
      return !simulating();
    case kCmdMark:
      return simulating();
    case kCmdGoToLine:
      return true;
    default:
      return false;
  }
}

void CRundView::OnSequenceNumber() {
  on_sequence_number(*this, pass_hooks());
}

void CRundView::OnGoToLine() {
  if (!hooks_.go_to_line_dialog) return;
  const auto n = hooks_.go_to_line_dialog();
  if (!n) return;
  // A line past the end goes to the last line.
  set_caret(std::clamp(*n, 1, std::max(1, line_count())) - 1, 0);
  ensureCursorVisible();
  setFocus();
}

void CRundView::OnMark() {
  if (!simulating()) {
    core::beep_tone();
    return;
  }
  marked_line_ = caret_line();
  marker_column_->update();
  if (hooks_.highlight_line) hooks_.highlight_line(marked_line_ + 1);
}

void CRundView::OnSyntaxCheck() {
  if (simulating()) return;
  on_syntax_check(*this, pass_hooks());
}

void CRundView::OnFindNextError() {
  if (simulating()) return;
  const QTextCursor current = textCursor();
  const int from = current.selectionEnd();
  QTextBlock b = document()->findBlock(from);
  int local = from - b.position();
  for (; b.isValid(); b = b.next(), local = 0) {
    const BlockData* d = data_of(b);
    if (!d) continue;
    for (const auto& r : merged(d->errors)) {
      if (r.end <= local) continue;
      QTextCursor c(b);
      c.setPosition(b.position() + std::max(r.begin, local));
      c.setPosition(b.position() + r.end, QTextCursor::KeepAnchor);
      setTextCursor(c);
      return;
    }
  }
  QTextCursor c = current;
  c.setPosition(from);
  setTextCursor(c);
  core::beep_tone();
}

void CRundView::OnFont() {
  if (simulating()) return;
  core::EnvSettings& env = core::env_settings();
  plat::FontChoice initial;
  initial.face = plat::cp950_to_utf8(env.font_face);
  initial.point_tenths = std::max(1, env.font_size) * 10;
  initial.weight = env.font_weight;
  initial.italic = env.font_italic != 0;
  initial.color = text_colour_;
  const auto chosen = plat::ui().font_dialog(initial);
  if (!chosen) return;
  std::string face = plat::utf8_to_cp950(chosen->face);
  env.font_face = std::string(plat::cp950_cut(face, core::kFontFaceMax));
  env.font_size = std::max(1, chosen->point_tenths / 10);
  env.font_weight = chosen->weight;
  env.font_italic = chosen->italic ? 1 : 0;
  apply_font();
  set_caret(0, 0);
}

void CRundView::OnEditUndo() {
  if (!isReadOnly()) undo();
}
void CRundView::OnEditCut() {
  if (!isReadOnly()) cut();
}
void CRundView::OnEditCopy() { copy(); }
void CRundView::OnEditPaste() {
  if (!isReadOnly()) paste();
}
void CRundView::OnEditClear() {
  if (isReadOnly()) return;
  QTextCursor c = textCursor();
  c.removeSelectedText();
  setTextCursor(c);
}
void CRundView::OnEditSelectAll() { selectAll(); }

void CRundView::OnEditFind() {
  if (!find_dialog_) find_dialog_ = new FindDialog(this);
  find_dialog_->open_as(false);
}

void CRundView::OnEditReplace() {
  if (isReadOnly()) {
    core::beep_tone();
    return;
  }
  if (!find_dialog_) find_dialog_ = new FindDialog(this);
  find_dialog_->open_as(true);
}

void CRundView::OnEditFindNext() {
  if (find_dialog_) last_find_ = find_dialog_->options();
  if (last_find_.text.empty()) {
    OnEditFind();
    return;
  }
  if (!FindText(last_find_)) core::beep_tone();
}

namespace {

QTextDocument::FindFlags find_flags(const FindOptions& o) {
  QTextDocument::FindFlags flags;
  if (o.match_case) flags |= QTextDocument::FindCaseSensitively;
  if (o.whole_word) flags |= QTextDocument::FindWholeWords;
  if (o.backward) flags |= QTextDocument::FindBackward;
  return flags;
}

bool selection_matches(const QTextCursor& c, const FindOptions& o) {
  if (!c.hasSelection()) return false;
  return QString::compare(c.selectedText(), QString::fromStdString(o.text),
                          o.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CRundView::FindText(const FindOptions& options) {
  last_find_ = options;
  if (options.text.empty()) return false;
  const QString needle = QString::fromStdString(options.text);
  const auto flags = find_flags(options);
  QTextCursor found = document()->find(needle, textCursor(), flags);
  if (found.isNull()) {
    // Once around from the other end.
    QTextCursor from(document());
    if (options.backward) from.movePosition(QTextCursor::End);
    found = document()->find(needle, from, flags);
  }
  if (found.isNull()) return false;
  setTextCursor(found);
  return true;
}

bool CRundView::ReplaceSelection(const FindOptions& options, const std::string& replacement_utf8) {
  if (isReadOnly()) return false;
  QTextCursor c = textCursor();
  if (selection_matches(c, options)) {
    c.insertText(QString::fromStdString(replacement_utf8));
    setTextCursor(c);
  }
  return FindText(options);
}

int CRundView::ReplaceAll(const FindOptions& options, const std::string& replacement_utf8) {
  if (isReadOnly() || options.text.empty()) return 0;
  const QString needle = QString::fromStdString(options.text);
  const QString replacement = QString::fromStdString(replacement_utf8);
  FindOptions forward = options;
  forward.backward = false;
  const auto flags = find_flags(forward);
  QTextCursor edit(document());
  edit.beginEditBlock();
  int count = 0;
  QTextCursor at(document());
  for (;;) {
    QTextCursor found = document()->find(needle, at, flags);
    if (found.isNull()) break;
    found.insertText(replacement);
    at = found;
    ++count;
  }
  edit.endEditBlock();
  if (count == 0) core::beep_tone();
  return count;
}

void CRundView::PrintText(QPagedPaintDevice& device) {
  // 720 twips: half an inch on every side.
  device.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
  document()->print(&device);
}

}  // namespace sim
