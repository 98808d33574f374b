// What a window's labels show: a label with a buddy takes an "&" as its mnemonic's marker (and
// "&&" as one "&"), a label without one shows every "&" as it stands.
#pragma once
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace test_support {

inline QString shown_label_text(const QLabel& label) {
  if (!label.buddy()) return label.text();
  QString shown;
  const QString text = label.text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The texts of the window's labels that show an "&".
inline QStringList labels_showing_ampersand(const QWidget& window) {
  QStringList out;
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (shown_label_text(*label).contains(u'&')) out << label->objectName() + ": " + label->text();
  return out;
}

}  // namespace test_support
