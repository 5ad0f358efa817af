#include "outside/quillbox_api/article_extractor.h"

#include "outside/quillbox_api/stored_markup.h"

#include "platform/html/capture/page_charset.h"
#include "platform/html/character_references.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace book {
namespace {

QString ExtensionForMime(const QString& mime) {
  static const QHash<QString, QString> kExtensions = {
      {"text/html", ".html"},      {"text/css", ".css"},       {"image/png", ".png"},
      {"image/gif", ".gif"},       {"image/jpeg", ".jpg"},     {"image/webp", ".webp"},
      {"image/svg+xml", ".svg"},   {"text/javascript", ".js"}, {"application/javascript", ".js"},
      {"image/x-icon", ".ico"},    {"font/woff2", ".woff2"},   {"font/woff", ".woff"}};
  return kExtensions.value(mime.section(';', 0, 0).trimmed().toLower());
}

// A safe, unique local file name for each resource, from the last segment of its address.
QStringList LocalNames(const std::vector<PageResource>& resources) {
  QStringList names;
  QSet<QString> taken;
  for (const PageResource& resource : resources) {
    QString segment = QUrl(QString::fromStdString(resource.url)).fileName();
    QString name;
    for (QChar c : segment) {
      name += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' || c == '_'
                  ? c
                  : QChar('_');
    }
    while (name.startsWith('.')) name.remove(0, 1);
    if (name.isEmpty()) name = "resource";
    if (name.size() > 80) name = name.right(80);
    if (!name.contains('.')) name += ExtensionForMime(QString::fromStdString(resource.mimeType));
    QString stem = QFileInfo(name).completeBaseName();
    QString suffix = name.mid(stem.size());
    QString unique = name;
    for (int n = 2; taken.contains(unique.toLower()); ++n) {
      unique = stem + "_" + QString::number(n) + suffix;
    }
    taken.insert(unique.toLower());
    names << unique;
  }
  return names;
}

QString WithoutFragment(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment).toString(); }

QString Decoded(const QString& value) {
  return QString::fromStdString(DecodeCharacterReferences(value.toStdString()));
}

QString Escaped(const QString& value) {
  return QString::fromStdString(EscapeAttributeValue(value.toStdString()));
}

enum class TextKind { kHtml, kCss };

// Replaces every reference in `text` that resolves (against `base`) to a stored resource by
// `prefix` + its local name. References are attribute values of src, href, background, poster,
// data and url(...) / @import in style text. In HTML, attribute values are read with their
// character references decoded and the replacement is written back escaped; a url(...) there may
// stand in a style attribute (escaped) or a style element (not), so both readings are tried.
QString Rewrite(const QString& text, TextKind kind, const QUrl& base,
                const QHash<QString, QString>& localByUrl, const QString& prefix) {
  static const QRegularExpression kReference(
      R"re((\b(?:src|href|background|poster|data)\s*=\s*)(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))re"
      R"re(|(url\(\s*)(?:"([^"]*)"|'([^']*)'|([^)"'\s]*))(\s*\)))re"
      R"re(|(@import\s+)(?:"([^"]*)"|'([^']*)'))re",
      QRegularExpression::CaseInsensitiveOption);
  const bool html = kind == TextKind::kHtml;
  auto lookUp = [&](const QString& reference, QUrl& resolved) {
    resolved = base.resolved(QUrl(reference));
    return localByUrl.find(WithoutFragment(resolved));
  };
  QString out;
  qsizetype last = 0;
  auto it = kReference.globalMatch(text);
  while (it.hasNext()) {
    QRegularExpressionMatch match = it.next();
    int valueGroup = 0;
    for (int group : {2, 3, 4, 6, 7, 8, 11, 12}) {
      if (match.capturedStart(group) >= 0) {
        valueGroup = group;
        break;
      }
    }
    if (valueGroup == 0) continue;
    const bool attribute = valueGroup <= 4;
    const QString written = match.captured(valueGroup).trimmed();
    QUrl resolved;
    auto found = lookUp(html && attribute ? Decoded(written) : written, resolved);
    // Serialized style attributes quote their addresses as url(&quot;...&quot;).
    QString quote;
    bool escape = html && attribute;
    if (found == localByUrl.end() && html && !attribute && written.contains('&')) {
      escape = true;  // read as a style attribute's text, so written back as one
      QString decoded = Decoded(written);
      if (decoded.size() >= 2 && (decoded.front() == '"' || decoded.front() == '\'') &&
          decoded.back() == decoded.front()) {
        quote = decoded.front();
        decoded = decoded.mid(1, decoded.size() - 2);
      }
      found = lookUp(decoded, resolved);
    }
    if (found == localByUrl.end()) continue;
    QString local = prefix + found.value();
    if (resolved.hasFragment()) local += "#" + resolved.fragment(QUrl::FullyEncoded);
    out += text.mid(last, match.capturedStart(valueGroup) - last);
    // A url(...) matched as written may stand in a style element, where nothing is unescaped.
    out += escape ? Escaped(quote + local + quote) : local;
    last = match.capturedEnd(valueGroup);
  }
  out += text.mid(last);
  return out;
}

// The saved page is written in UTF-8; a declaration placed first in the head makes browsers read
// it so, whatever charset the original page declared further on.
QString DeclareUtf8(const QString& markup) {
  static const QRegularExpression kHead(R"(<head\b[^>]*>)", QRegularExpression::CaseInsensitiveOption);
  const QString meta = "<meta charset=\"utf-8\">";
  QRegularExpressionMatch head = kHead.match(markup);
  if (head.hasMatch()) return markup.left(head.capturedEnd()) + meta + markup.mid(head.capturedEnd());
  return meta + markup;
}

QByteArray MarkupAsUtf8(const ArticleContent& article) {
  const QByteArray markup = QByteArray::fromStdString(article.markup);
  const QByteArray charset = QByteArray::fromStdString(article.charset);
  // What was stored in another charset says UTF-8 in every declaration once decoded.
  if (StoredAsUtf8(markup, charset)) return markup;
  return qbx::capture::DeclareUtf8InMarkup(StoredMarkupAsUtf8(markup, charset));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool IsText(const std::string& mime, const char* kind) {
  return QString::fromStdString(mime).section(';', 0, 0).trimmed().toLower() == kind;
}

}  // namespace

bool WriteArticleFiles(const ArticleContent& article, const std::string& htmlPath) {
  QFileInfo target(QString::fromStdString(htmlPath));
  if (htmlPath.empty()) return false;
  // The viewing folder of a fresh install may not be there yet: one missing level is made
  // (private to the user), a deeper missing path is refused.
  QDir parent = target.dir();
  if (!parent.exists()) {
    QDir above = parent;
    if (!above.cdUp() || !QDir().mkdir(parent.absolutePath())) return false;
    QFile::setPermissions(parent.absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString folderName = target.completeBaseName() + "_files";
  const QStringList names = LocalNames(article.resources);
  QHash<QString, QString> localByUrl;
  for (std::size_t i = 0; i < article.resources.size(); ++i) {
    QUrl url(QString::fromStdString(article.resources[i].url));
    localByUrl.insert(WithoutFragment(url), names[static_cast<qsizetype>(i)]);
  }

  if (!article.resources.empty()) {
    QDir folder(target.dir().filePath(folderName));
    if (!folder.exists() && !target.dir().mkdir(folderName)) return false;
    for (std::size_t i = 0; i < article.resources.size(); ++i) {
      const PageResource& resource = article.resources[i];
      QByteArray bytes = QByteArray::fromStdString(resource.bytes);
      if (IsText(resource.mimeType, "text/css") || IsText(resource.mimeType, "text/html")) {
        // Inside the folder the other resources are siblings.
        const TextKind kind = IsText(resource.mimeType, "text/css") ? TextKind::kCss : TextKind::kHtml;
        bytes = Rewrite(QString::fromUtf8(bytes), kind, QUrl(QString::fromStdString(resource.url)),
                        localByUrl, QString())
                    .toUtf8();
      }
      if (!WriteFile(folder.filePath(names[static_cast<qsizetype>(i)]), bytes)) return false;
    }
  }

  QString page = Rewrite(QString::fromUtf8(MarkupAsUtf8(article)), TextKind::kHtml,
                         QUrl(QString::fromStdString(article.url)), localByUrl,
                         QString::fromUtf8(QUrl::toPercentEncoding(folderName)) + "/");
  return WriteFile(target.filePath(), DeclareUtf8(page).toUtf8());
}

}  // namespace book
