// The guarded stylesheet transform.
#include "XmlTransform.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdarg>
#include <regex>

#include "Format.h"
#include "XmlDocument.h"

namespace xml_transform {
namespace {

// Unlike the options in XmlDocument.cpp, these do not silence parser errors, so their text can
// reach Messages and the error shown to the user.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

// True when the path lies inside the stylesheets' folder.
bool InsideStylesheets(const std::string& path) {
  const QString folder = QDir(QString::fromStdString(ReportStylesheetFolder())).canonicalPath();
  QString file = QString::fromStdString(path);
  if (file.startsWith("file:")) file = QUrl(file).toLocalFile();
  // The canonical path resolves ".." and symbolic links before the comparison, and is empty for a
  // file that does not exist, which is thus refused. The "/" added to the folder keeps a neighbour
  // such as "xsl2" from passing as "xsl".
  const QString canonical = QFileInfo(file).canonicalFilePath();
  return !folder.isEmpty() && !canonical.isEmpty() && canonical.startsWith(folder + "/");
}

// libxslt asks this before reading a file: 1 allows it, 0 refuses it.
int ReadFileCheck(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
  return value && InsideStylesheets(value) ? 1 : 0;
}

// Built once, at the first call, and kept for the life of the program, because libxslt holds on to
// the pointer as its default preferences.
xsltSecurityPrefsPtr Prefs() {
  static xsltSecurityPrefsPtr prefs = [] {
    xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, ReadFileCheck);
    // Also for the imports and includes read while the stylesheet is parsed.
    xsltSetDefaultSecurityPrefs(p);
    return p;
  }();
  return prefs;
}

// Collects the messages of libxml2 and libxslt during one transform.
struct Messages {
  std::string text;
  static void Add(void* ctx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    static_cast<Messages*>(ctx)->text += win::FormatV(format, args);
    va_end(args);
  }
  // The handlers keep a pointer to this object, so the destructor must take them away before it
  // goes. Collectors do not stack: the end of an inner one restores the library defaults, not the
  // outer one.
  explicit Messages() {
    xsltSetGenericErrorFunc(this, &Messages::Add);
    xmlSetGenericErrorFunc(this, &Messages::Add);
  }
  ~Messages() {
    xsltSetGenericErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
  }
};

}  // namespace
}  // namespace xml_transform

bool TransformDocument(_xmlDoc* data, _xmlDoc* stylesheetDoc, std::string* result, std::string* error) {
  xml_transform::Messages messages;
  // Must come before the stylesheet is parsed, since imports and includes are read during parsing
  // under the default preferences set here.
  xml_transform::Prefs();
  // The stylesheet takes the document over: parse a copy.
  xmlDocPtr copy = xmlCopyDoc(stylesheetDoc, 1);
  xsltStylesheetPtr style = copy ? xsltParseStylesheetDoc(copy) : nullptr;
  if (!style) {
    // The copy passes to the stylesheet only when parsing succeeds; after a failure it is still
    // ours to free.
    if (copy) xmlFreeDoc(copy);
    if (error) *error = "Foglio di stile non valido.\n" + messages.text;
    return false;
  }
  xsltTransformContextPtr ctxt = xsltNewTransformContext(style, data);
  bool ok = false;
  // The transform does not run unless the preferences were attached to its context.
  if (ctxt && xsltSetCtxtSecurityPrefs(xml_transform::Prefs(), ctxt) == 0) {
    xmlDocPtr out = xsltApplyStylesheetUser(style, data, nullptr, nullptr, nullptr, ctxt);
    // A result tree can exist even when the transform stopped on an error, so the state is checked
    // as well.
    if (out && ctxt->state == XSLT_STATE_OK) {
      xmlChar* buffer = nullptr;
      int size = 0;
      // The stylesheet is needed again because its output settings decide how the result is
      // written. An empty result gives a null buffer and size 0, which becomes "".
      if (xsltSaveResultToString(&buffer, &size, out, style) == 0) {
        if (result) result->assign(buffer ? reinterpret_cast<const char*>(buffer) : "", static_cast<size_t>(size));
        ok = true;
      }
      xmlFree(buffer);
    }
    if (out) xmlFreeDoc(out);
  }
  // The context refers to the stylesheet, so it is freed first.
  if (ctxt) xsltFreeTransformContext(ctxt);
  xsltFreeStylesheet(style);
  if (!ok && error) *error = "Trasformazione non riuscita.\n" + messages.text;
  return ok;
}

bool TransformReportFile(const std::string& path, std::string* html, std::string* error, std::string* partial) {
  xml_transform::Messages messages;
  if (partial) partial->clear();
  xmlDocPtr data = xmlReadFile(path.c_str(), nullptr, xml_transform::kParseOptions);
  if (!data) {
    if (error) *error = "File non leggibile: " + path + "\n" + messages.text;
    return false;
  }
  if (xmlNodePtr root = xmlDocGetRootElement(data); root && partial)
    for (xmlNodePtr n = root->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "Parziale") == 0) {
        xmlChar* text = xmlNodeGetContent(n);
        *partial = text ? reinterpret_cast<const char*>(text) : "";
        // An empty element still has to count as an interrupted run, because an empty *partial
        // means a whole report.
        if (partial->empty()) *partial = "Dati parziali";
        xmlFree(text);
        break;
      }
  std::string href;
  for (xmlNodePtr n = data->children; n; n = n->next) {
    if (n->type != XML_PI_NODE || xmlStrcmp(n->name, BAD_CAST "xml-stylesheet") != 0 || !n->content) continue;
    static const std::regex kHref("href\\s*=\\s*\"([^\"]*)\"");
    std::smatch m;
    const std::string content = reinterpret_cast<const char*>(n->content);
    if (std::regex_search(content, m, kHref)) href = m[1].str();
    // Only the first stylesheet instruction counts, even when it has no href in double quotes; the
    // report is then refused below.
    break;
  }
  bool ok = false;
  if (href.empty()) {
    if (error) *error = "Il file non indica un foglio di stile: " + path;
  } else if (!xml_transform::InsideStylesheets(href)) {
    if (error) *error = "Foglio di stile non consentito: " + href;
  } else {
    xmlDocPtr style = xmlReadFile(href.c_str(), nullptr, xml_transform::kParseOptions);
    if (!style) {
      if (error) *error = "Foglio di stile non leggibile: " + href + "\n" + messages.text;
    } else {
      // This call installs its own message collector, so messages.text is read here only for
      // failures that come before it.
      ok = TransformDocument(data, style, html, error);
      xmlFreeDoc(style);
    }
  }
  xmlFreeDoc(data);
  return ok;
}
