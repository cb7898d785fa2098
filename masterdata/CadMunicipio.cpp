/*
 * Sets up the record editor for the MUNICIPIO table: the constructor declares its insert
 * procedure, columns and checking rules, then hands no further work to this class, since loading
 * and saving belong to RecordEditor. It also opens qryUF, and states() turns the rows that query
 * holds into the choices of the state list. The list therefore shows the states as they were when
 * qryUF was last opened.
 */
#include "masterdata/CadMunicipio.h"

namespace ld::masterdata {

using namespace ld::fw;

MunicipioEditor::MunicipioEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                                 QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("MUNICIPIO");
  defTable.TableName = table;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_MUNICIPIO");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_MUNICIPIO"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Id"));
  fields.add(QStringLiteral("ID_UF"), TFieldType::FixedChar, 2).setDisplayLabel(QStringLiteral("UF"));
  fields.add(QStringLiteral("MU_DESCRICAO"), TFieldType::String, 50)
      .setDisplayLabel(QStringLiteral("Descrição"));
  fields.add(QStringLiteral("MU_CODIGO"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  defTable.Commands.add(QStringLiteral("ID_MUNICIPIO"), {voKey}, table);
  // ID_UF has two rules: this one ties it to the UF table and, through voDuplicate, carries the
  // state over into the next new row.
  defTable.Commands.add(QStringLiteral("ID_UF"), {voNotEmpty, voForeign, voDuplicate}, QStringLiteral("UF"));
  // A name repeats in other states but not within one: the state and the
  // name are checked together.
  defTable.Commands.add(QStringLiteral("ID_UF"), {}, table, 1);
  // The 1 matches the second ID_UF rule. With BA and a name already stored, the same name under SE
  // passes, while a second BA row with it is a duplicate.
  defTable.Commands.add(QStringLiteral("MU_DESCRICAO"), {voNotEmpty, voCheckDuplic}, table, 1);

  qryUF.setParent(this);
  qryUF.setObjectName(QStringLiteral("qryUF"));
  qryUF.setConnection(&modules.VantorServer());
  // states() reads these columns by position, 0 for the code and 1 for the name, so their order
  // must not change.
  qryUF.SQL << QStringLiteral("select ID_UF, UF_DESCRICAO from UF order by ID_UF");
  qryUF.open();
}

QList<StateChoice> MunicipioEditor::states() const {
  QList<StateChoice> out;
  for (int row = 0; row < qryUF.recordCount(); ++row)
    out << StateChoice{qryUF.recordValue(row, 0).toString().trimmed(), qryUF.recordValue(row, 1).toString()};
  return out;
}

} // namespace ld::masterdata
