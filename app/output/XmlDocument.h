// CXmlDocument: the XML document through which the report writers build
// their data files (libxml2 behind the members the writers call), and the
// convention those files follow: the data file in the user's private
// temporary folder, its stylesheet among the files shipped with the
// program. Texts given here are cp1252; they become Unicode once, here.
// Every member answers S_OK or E_FAIL. Control bytes below 0x20 other
// than tab, line feed and carriage return are dropped from every text and
// attribute value that enters a document.
#pragma once

#include <cstdint>
#include <string>

struct _xmlDoc;
struct _xmlNode;
using XmlNode = _xmlNode*;

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr int NODE_ELEMENT = 1;

class CXmlDocument {
 public:
  CXmlDocument() = default;
  ~CXmlDocument();
  CXmlDocument(const CXmlDocument&) = delete;
  CXmlDocument& operator=(const CXmlDocument&) = delete;

  // Creates the empty document. The log name and switch are accepted and
  // not used.
  HRESULT Create(const char* logName = nullptr, int log = 0);
  // The creation itself: only on this machine ("local" or none).
  HRESULT CreateInstance(const char* server = "local");
  // The "xml" instruction sets the version and the encoding the document
  // is saved in; any other becomes a processing instruction.
  HRESULT AddProcessingInstruction(const char* target, const char* data);
  HRESULT CreateRoot(const char* name);  // E_FAIL when a root exists
  // Adds an element (node type 1) with its text under parent, or under the
  // root when parent is null; the new node into *newNode when asked.
  HRESULT AddElement(XmlNode* newNode, const char* name, const char* text = nullptr, int nodeType = NODE_ELEMENT,
                     XmlNode parent = nullptr);
  HRESULT SetAttribute(const char* name, const char* value, XmlNode element);
  // Loads a file or a text (cp1252); on success the document element is
  // the root. External entities and the network are never reached.
  HRESULT Load(const std::string& path, bool* success = nullptr);
  HRESULT LoadXml(const std::string& text, bool* success = nullptr);
  // Saves whole or not at all (written beside path, then renamed).
  HRESULT Save(const std::string& path);
  HRESULT GetXml(std::string* text);  // cp1252, declared as such
  _xmlDoc* GetDocument() const { return m_pDoc; }
  HRESULT GetRoot(XmlNode* root) const;
  // The document transformed by a stylesheet held in another document.
  HRESULT TransformNode(const CXmlDocument& stylesheet, std::string* text);

  const std::string& Encoding() const { return m_strEncoding; }

 private:
  HRESULT Adopt(_xmlDoc* doc, bool* success);
  _xmlDoc* m_pDoc = nullptr;
  XmlNode m_pRoot = nullptr;
  std::string m_strEncoding = "UTF-8";
};

// ---- Files shipped with the program and the report file convention ------

// The stylesheets' folder inside the program's share folder
// (win::ProgramShareFolder), with a trailing "/".
std::string ReportStylesheetFolder();
// name + ".Xml" in the private temporary folder (gDirTemp).
std::string ReportDataPath(const std::string& name);
// name + ".Xsl" in the stylesheets' folder, or the file of that name whose
// extension differs only in case (".xsl"), as shipped.
std::string ReportStylesheetPath(const std::string& name, const std::string& extension = ".Xsl");
// Starts a report document: the "xml" instruction (Windows-1252), the
// stylesheet instruction of the report, the root "ROOT" and the company
// elements RSNom, RSInd, RSCit, RSPro, RSPIV from the company record.
HRESULT BeginReportDocument(CXmlDocument& doc, const std::string& name, const char* stylesheetExtension = ".Xsl");

// Marks an interrupted run's report: the element "Parziale" under the root
// with kReportParziale; the report view shows it at the top.
constexpr const char* kReportParziale = "Dati parziali: elaborazione interrotta, report incompleto";
void MarkReportPartial(CXmlDocument& doc);
// Saves a report for this run: the file of an earlier run is removed first,
// so a failed save leaves no report to show. S_OK only when saved.
HRESULT SaveReportDocument(CXmlDocument& doc, const std::string& path);
