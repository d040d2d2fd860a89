// The plugin's own display names: Windows-1251 text (the source is compiled with that
// execution character set).
#pragma once

namespace names {

extern const char* const Documents;
extern const char* const Catalogs;
extern const char* const Journals;
extern const char* const Reports;
extern const char* const Processings;
extern const char* const AccountCharts;
extern const char* const CalcJournals;
extern const char* const CalcKinds;

extern const char* const GlobalModule;
extern const char* const Description;
extern const char* const ConfigurationForm;
extern const char* const Accounting;
extern const char* const OtherTexts;
extern const char* const Metadata;

extern const char* const ElementForm;
extern const char* const GroupForm;
extern const char* const FormModule;
extern const char* const DocumentModule;
extern const char* const ReportModule;
extern const char* const ProcessingModule;
extern const char* const CalcModule;
extern const char* const AccountForm;
extern const char* const OperationForm;
extern const char* const AccountList;
extern const char* const OperationList;
extern const char* const EntryList;

// After a form text's name, the name of its layout.
extern const char* const LayoutSuffix;

}  // namespace names
