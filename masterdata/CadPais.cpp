/*
 * Sets up the record editor for the PAIS table by declaring its insert procedure, columns and
 * checking rules in the constructor; the record handling itself comes from RecordEditor.
 */
#include "masterdata/CadPais.h"

namespace ld::masterdata {

using namespace ld::fw;

PaisEditor::PaisEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                       QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("PAIS");
  defTable.TableName = table;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_PAIS");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_PAIS"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Id"));
  fields.add(QStringLiteral("PA_CODIGO"), TFieldType::String, 20).setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("PA_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Descrição"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  defTable.Commands.add(QStringLiteral("ID_PAIS"), {voKey}, table);
  // Code and description are checked for duplicates separately, without the shared rule number
  // that joins two columns in MunicipioEditor. A new code with a description already in use is
  // still a duplicate.
  defTable.Commands.add(QStringLiteral("PA_CODIGO"), {voNotEmpty, voCheckDuplic}, table);
  defTable.Commands.add(QStringLiteral("PA_DESCRICAO"), {voNotEmpty, voCheckDuplic}, table);
}

} // namespace ld::masterdata
