// The XML report document on libxml2, and the report file convention.
#include "XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>

#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "Format.h"
#include "ProgramFolder.h"
#include "XmlTransform.h"

namespace xml_document {
namespace {

// Returns a pointer into the string itself, so it is good only while that string lives. A
// temporary such as X(U(name)) lasts until the end of the full call expression, which is enough
// because libxml2 copies the names and contents it is given here.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
// A cp1252 text as UTF-8 for the document, without the control bytes XML
// cannot hold (a saved report with one is unreadable).
std::string U(const char* cp1252) {
  // Null becomes an empty string, so a null attribute value is stored as an empty attribute.
  if (!cp1252) return std::string();
  std::string clean;
  for (const char* p = cp1252; *p; ++p) {
    // The unsigned cast matters: accented cp1252 letters lie above 0x7F and, as a negative signed
    // char, would fail the 0x20 test and be dropped. "A", 0x01, "B" becomes "AB".
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') clean += *p;
  }
  return win::Cp1252ToUtf8(clean);
}

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace
}  // namespace xml_document

// Frees the whole tree, so every XmlNode handed out by AddElement or GetRoot dies with the
// document.
CXmlDocument::~CXmlDocument() {
  if (m_pDoc) xmlFreeDoc(m_pDoc);
}

HRESULT CXmlDocument::Create(const char*, int) { return CreateInstance("local"); }

// Starting again discards the previous tree and sets the encoding back to UTF-8. An "xml"
// instruction must therefore come after this call to have an effect.
HRESULT CXmlDocument::CreateInstance(const char* server) {
  if (server && *server && std::strcmp(server, "local") != 0) return E_FAIL;
  if (m_pDoc) xmlFreeDoc(m_pDoc);
  m_pDoc = xmlNewDoc(BAD_CAST "1.0");
  m_pRoot = nullptr;
  m_strEncoding = "UTF-8";
  return m_pDoc ? S_OK : E_FAIL;
}

HRESULT CXmlDocument::AddProcessingInstruction(const char* target, const char* data) {
  if (!m_pDoc || !target || !*target) return E_FAIL;
  const std::string d = xml_document::U(data);
  // The XML declaration is not a node of the tree: libxml2 writes it on saving. Only the encoding
  // is picked out here, for Save; data that names none leaves the current one and still answers
  // S_OK.
  if (std::strcmp(target, "xml") == 0) {
    std::smatch m;
    static const std::regex kEncoding("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']");
    if (std::regex_search(d, m, kEncoding)) {
      const std::string enc = m[1].str();
      // Looked up only to learn whether libxml2 can write this encoding. An unknown one is refused
      // here, with the earlier encoding kept, and not later when the file is saved.
      xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(enc.c_str());
      if (!handler) return E_FAIL;
      xmlCharEncCloseFunc(handler);
      m_strEncoding = enc;
    }
    return S_OK;
  }
  // Before the root exists the instruction is appended to the document, afterwards it is inserted
  // directly before the root. Both ways keep several instructions in the order of the calls.
  xmlNodePtr pi = xmlNewDocPI(m_pDoc, BAD_CAST target, xml_document::X(d));
  if (!pi) return E_FAIL;
  // Instructions go before the root element.
  if (m_pRoot)
    xmlAddPrevSibling(m_pRoot, pi);
  else
    xmlAddChild(reinterpret_cast<xmlNodePtr>(m_pDoc), pi);
  return S_OK;
}

HRESULT CXmlDocument::CreateRoot(const char* name) {
  if (!m_pDoc || m_pRoot || !name || !*name) return E_FAIL;
  xmlNodePtr root = xmlNewDocNode(m_pDoc, nullptr, xml_document::X(xml_document::U(name)), nullptr);
  if (!root) return E_FAIL;
  xmlAddChild(reinterpret_cast<xmlNodePtr>(m_pDoc), root);
  m_pRoot = root;
  return S_OK;
}

HRESULT CXmlDocument::AddElement(XmlNode* newNode, const char* name, const char* text, int nodeType, XmlNode parent) {
  // Cleared before the checks, so a caller never keeps an old node after a failure.
  if (newNode) *newNode = nullptr;
  if (!m_pDoc || !m_pRoot || nodeType != NODE_ELEMENT || !name || !*name) return E_FAIL;
  const std::string n = xml_document::U(name);
  // Answers 0 for a valid name; the 0 passed in forbids blanks around it. A name emptied by U
  // fails here too.
  if (xmlValidateName(xml_document::X(n), 0) != 0) return E_FAIL;
  xmlNodePtr node = xmlNewDocNode(m_pDoc, nullptr, xml_document::X(n), nullptr);
  if (!node) return E_FAIL;
  // The text is added separately because the content argument of xmlNewDocNode is parsed for
  // entity references, while this call takes "Rossi & C." as it stands.
  if (text) xmlNodeAddContent(node, xml_document::X(xml_document::U(text)));  // escaped on output
  xmlAddChild(parent ? parent : m_pRoot, node);
  if (newNode) *newNode = node;
  return S_OK;
}

HRESULT CXmlDocument::SetAttribute(const char* name, const char* value, XmlNode element) {
  if (!element || !name || !*name || element->type != XML_ELEMENT_NODE) return E_FAIL;
  const std::string n = xml_document::U(name);
  if (xmlValidateName(xml_document::X(n), 0) != 0) return E_FAIL;
  // xmlSetProp replaces the value of an attribute that already exists, so setting a name twice
  // leaves one attribute.
  return xmlSetProp(element, xml_document::X(n), xml_document::X(xml_document::U(value))) ? S_OK : E_FAIL;
}

// Takes ownership of a freshly parsed document for Load and LoadXml. When parsing failed the
// document held so far stays untouched; on success it is freed, and nodes taken from it are no
// longer valid.
HRESULT CXmlDocument::Adopt(_xmlDoc* doc, bool* success) {
  if (success) *success = doc != nullptr;
  if (!doc) return E_FAIL;
  if (m_pDoc) xmlFreeDoc(m_pDoc);
  m_pDoc = doc;
  m_pRoot = xmlDocGetRootElement(doc);
  m_strEncoding = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
  return S_OK;
}

HRESULT CXmlDocument::Load(const std::string& path, bool* success) {
  return Adopt(xmlReadFile(path.c_str(), nullptr, xml_document::kParseOptions), success);
}

HRESULT CXmlDocument::LoadXml(const std::string& text, bool* success) {
  const std::string utf8 = win::Cp1252ToUtf8(text);
  // The encoding passed here overrides the one declared in the text, which no longer fits: a text
  // declaring Windows-1252 has just been converted to UTF-8.
  return Adopt(xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", xml_document::kParseOptions),
               success);
}

HRESULT CXmlDocument::Save(const std::string& path) {
  if (!m_pDoc || path.empty()) return E_FAIL;
  // Written beside the name and renamed: a reader never sees half a file.
  const std::string temp = path + ".tmp";
  // The rename runs only after a complete write. If either step fails the temporary file is
  // removed and a file already at path stays as it was.
  if (xmlSaveFormatFileEnc(temp.c_str(), m_pDoc, m_strEncoding.c_str(), 1) < 0 ||
      std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CXmlDocument::GetXml(std::string* text) {
  if (!m_pDoc || !text) return E_FAIL;
  xmlChar* buffer = nullptr;
  int size = 0;
  // Uses Windows-1252 whatever encoding the "xml" instruction chose for Save. The buffer belongs
  // to libxml2 and is copied before xmlFree.
  xmlDocDumpFormatMemoryEnc(m_pDoc, &buffer, &size, "Windows-1252", 1);
  if (!buffer) return E_FAIL;
  text->assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  xmlFree(buffer);
  return S_OK;
}

HRESULT CXmlDocument::GetRoot(XmlNode* root) const {
  if (!root || !m_pRoot) return E_FAIL;
  *root = m_pRoot;
  return S_OK;
}

HRESULT CXmlDocument::TransformNode(const CXmlDocument& stylesheet, std::string* text) {
  if (!m_pDoc || !stylesheet.m_pDoc || !text) return E_FAIL;
  std::string error;
  std::string utf8;
  // The reason for a failure is dropped here; callers who need it call TransformDocument
  // themselves.
  if (!TransformDocument(m_pDoc, stylesheet.m_pDoc, &utf8, &error)) return E_FAIL;
  *text = win::Utf8ToCp1252(utf8);
  return S_OK;
}

// ---- Report files ---------------------------------------------------------

std::string ReportStylesheetFolder() {
  const std::string share = win::ProgramShareFolder();
  return share.empty() ? std::string() : share + "/xsl/";
}

std::string ReportDataPath(const std::string& name) {
  return (std::filesystem::path(gDirTemp) / (name + ".Xml")).string();
}

// Tries the exact name first, then scans the folder. For "Elenco" and ".Xsl", a file "Elenco.xsl"
// matches: same length of 10, same first 6 characters, extension equal without regard to case.
// When nothing matches, the name asked for is returned although no such file exists.
std::string ReportStylesheetPath(const std::string& name, const std::string& extension) {
  const std::string folder = ReportStylesheetFolder();
  const std::string wanted = name + extension;
  std::error_code ec;
  if (folder.empty() || std::filesystem::exists(folder + wanted, ec)) return folder + wanted;
  // The same name with the extension in another case.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.size() == wanted.size() && file.compare(0, name.size(), name) == 0 &&
        QString::fromStdString(file.substr(name.size()))
                .compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0)
      return folder + file;
  }
  return folder + wanted;
}

// The order counts: the document must exist before the instructions, and the root before
// AddElement.
HRESULT BeginReportDocument(CXmlDocument& doc, const std::string& name, const char* stylesheetExtension) {
  if (doc.Create((name + ".log").c_str(), 1) != S_OK) return E_FAIL;
  doc.AddProcessingInstruction("xml", "version=\"1.0\" encoding=\"Windows-1252\"");
  // The document converts its texts from cp1252, so the UTF-8 path is turned into cp1252 first;
  // otherwise its accented letters would be encoded twice.
  const std::string href = win::Utf8ToCp1252(ReportStylesheetPath(name, stylesheetExtension));
  doc.AddProcessingInstruction("xml-stylesheet", ("type=\"text/xsl\" href=\"" + href + "\"").c_str());
  if (doc.CreateRoot("ROOT") != S_OK) return E_FAIL;
  tag_TabD1 d1;
  // Without a company record the five elements are still written, from a cleared record.
  if (!gCommonRecord.GetParametriAzienda(&d1)) d1.Clear();
  doc.AddElement(nullptr, "RSNom", d1.RagioneSociale().c_str());
  doc.AddElement(nullptr, "RSInd", d1.Indirizzo().c_str());
  doc.AddElement(nullptr, "RSCit", d1.Citta().c_str());
  doc.AddElement(nullptr, "RSPro", d1.Provincia().c_str());
  doc.AddElement(nullptr, "RSPIV", d1.PartitaIVA().c_str());
  return S_OK;
}

// TransformReportFile looks for this element name among the children of the root, so both places
// must change together.
void MarkReportPartial(CXmlDocument& doc) { doc.AddElement(nullptr, "Parziale", kReportParziale); }

HRESULT SaveReportDocument(CXmlDocument& doc, const std::string& path) {
  // The report of an earlier run never passes for this one's.
  std::remove(path.c_str());
  return doc.Save(path);
}
