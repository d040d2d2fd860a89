// Compiled with -fexec-charset=CP1251: the literals below are stored as Windows-1251 bytes.
#include "mdfile/listing/DisplayNames.h"

namespace names {

const char* const Documents = "Документы";
const char* const Catalogs = "Справочники";
const char* const Journals = "Журналы";
const char* const Reports = "Отчеты";
const char* const Processings = "Обработки";
const char* const AccountCharts = "Планы счетов";
const char* const CalcJournals = "Журналы расчетов";
const char* const CalcKinds = "Виды расчетов";

const char* const GlobalModule = "Глобальный модуль";
const char* const Description = "Описание";
const char* const ConfigurationForm = "Форма конфигурации";
const char* const Accounting = "Бухгалтерия";
const char* const OtherTexts = "Другие тексты";
const char* const Metadata = "Метаданные";

const char* const ElementForm = "Форма элемента";
const char* const GroupForm = "Форма группы";
const char* const FormModule = "Модуль формы";
const char* const DocumentModule = "Модуль документа";
const char* const ReportModule = "Модуль отчета";
const char* const ProcessingModule = "Модуль обработки";
const char* const CalcModule = "Модуль расчета";
const char* const AccountForm = "Форма счета";
const char* const OperationForm = "Форма операции";
const char* const AccountList = "Список счетов";
const char* const OperationList = "Журнал операций";
const char* const EntryList = "Журнал проводок";

const char* const LayoutSuffix = " (диалог)";

}  // namespace names
