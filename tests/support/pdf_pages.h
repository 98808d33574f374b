// Printing to PDF files in tests and reading them back: a tool's standard output, the text of each page as
// pdftotext lays it out, one entry a line with the blanks squeezed, and whether the file holds an image.
#pragma once
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The printer set to write an A4 portrait PDF file at path, at resolution dots per inch when given.
inline void set_a4_pdf(QPrinter& printer, const std::string& path, int resolution = 0) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  if (resolution > 0) printer.setResolution(resolution);
}

// Standard output of a program, empty when it cannot run.
inline std::string run_tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

inline std::string squeeze(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The text of each page, blanks squeezed, one entry a line.
inline std::vector<std::vector<std::string>> pdf_pages(const std::string& pdf) {
  const std::string text = run_tool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : text) {
    if (c == '\f') {
      pages.emplace_back();
      continue;
    }
    if (c != '\n') {
      line += c;
      continue;
    }
    const std::string kept = squeeze(line);
    if (!kept.empty()) pages.back().push_back(kept);
    line.clear();
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), squeeze(wanted)) != lines.end();
}

// Some line of the page holds text.
inline bool page_has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A word as pdftotext -bbox reads it: its text and its box in points from the page's top-left.
struct PdfWord {
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// The words of each page with their boxes; empty when the file cannot be read.
inline std::vector<std::vector<PdfWord>> pdf_words(const std::string& pdf) {
  const std::string html =
      run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(pdf), QStringLiteral("-")});
  const auto attribute = [](const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  const auto unescaped = [](std::string t) {
    for (const auto& [entity, sign] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                       {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}})
      for (std::size_t at = t.find(entity); at != std::string::npos; at = t.find(entity, at + sign.size()))
        t.replace(at, entity.size(), sign);
    return t;
  };
  std::vector<std::vector<PdfWord>> pages;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 5, "<page") == 0) {
      pages.emplace_back();
    } else if (html.compare(at, 5, "<word") == 0 && !pages.empty()) {
      const std::size_t tag_end = html.find('>', at);
      const std::size_t text_end = html.find("</word>", tag_end);
      if (tag_end == std::string::npos || text_end == std::string::npos) break;
      const std::string tag = html.substr(at, tag_end - at);
      pages.back().push_back({unescaped(html.substr(tag_end + 1, text_end - tag_end - 1)), attribute(tag, "xMin"),
                              attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax")});
      at = text_end;
    }
  }
  return pages;
}

// A part of a page of the PDF file (left, top, width and height in points) rendered at dpi dots per
// inch in grey (pdftoppm, into a PNG file beside it); null when it cannot be.
inline QImage pdf_page_image(const std::string& pdf, int page, int dpi, double left, double top, double width,
                             double height) {
  const QString png = QString::fromStdString(pdf) + QStringLiteral("-page%1").arg(page);
  const auto pixels = [dpi](double points) { return QString::number(static_cast<long>(points * dpi / 72.0)); };
  run_tool(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-x"), pixels(left), QStringLiteral("-y"), pixels(top),
            QStringLiteral("-W"), pixels(width), QStringLiteral("-H"), pixels(height), QStringLiteral("-gray"),
            QStringLiteral("-png"), QStringLiteral("-singlefile"), QString::fromStdString(pdf), png});
  return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The file holds a raster image: an image object, whose dictionary Qt's PDF writer never compresses.
inline bool pdf_has_image(const std::string& pdf) {
  QFile file(QString::fromStdString(pdf));
  return file.open(QIODevice::ReadOnly) && file.readAll().contains("/Subtype /Image");
}

}  // namespace test_support
