/*
 * Sets up the editing of AGLUTINACAO_CONTA rows. The constructor names the table and its insert
 * procedure, declares the fields, then attaches the checks by field name; loading, saving and
 * deleting are left to RecordEditor, since nothing is overridden here.
 */
#include "masterdata/CadAglutinacao.h"

namespace ld::masterdata {

using namespace ld::fw;

AglutinacaoContaEditor::AglutinacaoContaEditor(TsysDataModules& modules, TsysControl& session,
                                               MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("AGLUTINACAO_CONTA");
  defTable.TableName = table;
  defTable.MultiEmpresa = true;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_AGLUTINACAO_CONTA");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("ID_AGLUTINACAO_CONTA"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Id"));
  fields.add(QStringLiteral("AC_DESCRICAO_AGLUTINACAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Descrição"));
  fields.add(QStringLiteral("AC_NIVEL_AGLUTINACAO"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Nível Aglutinacao"));
  fields.add(QStringLiteral("AC_COD_AGLUTINACAO"), TFieldType::String, 20)
      .setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("AC_ORDEM"), TFieldType::String, 20)
      .setDisplayLabel(QStringLiteral("Ordem Aglutinação"));

  // The key and the duplicate check on the code both carry voMultiEmpresa, as the table is kept
  // per company. The description and the level must be filled but may repeat between rows, and
  // AC_ORDEM gets no rule here, so it may stay blank.
  defTable.Commands.add(QStringLiteral("ID_AGLUTINACAO_CONTA"), {voKey, voMultiEmpresa}, table);
  defTable.Commands.add(QStringLiteral("AC_DESCRICAO_AGLUTINACAO"), {voNotEmpty}, table);
  defTable.Commands.add(QStringLiteral("AC_NIVEL_AGLUTINACAO"), {voNotEmpty}, table);
  defTable.Commands.add(QStringLiteral("AC_COD_AGLUTINACAO"), {voNotEmpty, voCheckDuplic, voMultiEmpresa},
                        table);
}

} // namespace ld::masterdata
