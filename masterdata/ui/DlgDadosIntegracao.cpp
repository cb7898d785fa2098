/*
 * Shows a record's integration codes in three digit-only edits and hands what the user types to
 * m_codes, which decides whether typing may begin and whether a code is accepted. The edits hold
 * no data of their own: after a refusal, and after a code is taken, the text is read back from
 * m_codes. The constructor builds the edits and fills them through refresh(), and finishTyping()
 * runs when one is left.
 */
#include "masterdata/ui/DlgDadosIntegracao.h"

#include "framework/record/RecordEditor.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace ld::masterdata {

TsysDlgDadosIntegracao::TsysDlgDadosIntegracao(fw::RecordEditor& editor, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_codes(editor) {
  setObjectName(QStringLiteral("sysDlgDadosIntegracao"));
  setWindowTitle(QStringLiteral("Dados Sobre a Integração"));
  def_labComentario->setText(QStringLiteral("Dados Sobre a Integração"));
  def_labDescComentario->setText(QStringLiteral("Código de relacionameto entre os sistemas"));
  btnFechar = def_btnCancelar;
  btnFechar->setText(QStringLiteral("&Fechar"));

  auto* form = new QFormLayout(clientArea());
  form->setContentsMargins(16, 12, 16, 12);
  // Captions pair with IntegrationCodeFields() by position, and edits.at(0) to at(2) rely on the
  // same order: automation, fiscal, Zodad. A change to that list must be matched here and in
  // editOf().
  const QStringList captions{QStringLiteral("Código no Automação"), QStringLiteral("Código no Fiscal"),
                             QStringLiteral("Código no Zodad")};
  const QStringList fields = IntegrationCodeFields();
  QList<QLineEdit*> edits;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    const QString& field = fields.at(i);
    auto* edit = new QLineEdit(clientArea());
    edit->setObjectName(QStringLiteral("edt") + field);
    edit->setMaxLength(kIntegrationCodeWidth);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), edit));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(kIntegrationCodeWidth + 4, '0')));
    auto* label = new QLabel(captions.at(i), clientArea());
    label->setBuddy(edit);
    form->addRow(label, edit);
    edits.append(edit);
    // textEdited fires for the user's typing but not for setText(), so putting the old text back
    // does not come round again. setText() also resets the modified flag, so finishTyping() then
    // has nothing to do.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
      if (!m_codes.beginTyping()) edit->setText(m_codes.text(field));
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, field] { finishTyping(field); });
  }
  edtID_AUTOMACAO = edits.at(0);
  edtID_FISCAL = edits.at(1);
  edtID_ZODAD = edits.at(2);
  setTabOrder(edtID_AUTOMACAO, edtID_FISCAL);
  setTabOrder(edtID_FISCAL, edtID_ZODAD);
  setTabOrder(edtID_ZODAD, btnFechar);
  // Comes last because refresh() reaches the edits through the three members set above.
  refresh();
}

// An unknown field gives nullptr, which refresh() and finishTyping() do not test for; both pass
// names from IntegrationCodeFields().
QLineEdit* TsysDlgDadosIntegracao::editOf(const QString& field) const {
  if (field == QLatin1String("ID_AUTOMACAO")) return edtID_AUTOMACAO;
  if (field == QLatin1String("ID_FISCAL")) return edtID_FISCAL;
  if (field == QLatin1String("ID_ZODAD")) return edtID_ZODAD;
  return nullptr;
}

void TsysDlgDadosIntegracao::refresh() {
  for (const QString& field : IntegrationCodeFields())
    editOf(field)->setText(m_codes.text(field));
}

// Leaving an edit without typing writes nothing, as only the user's typing sets its modified flag.
void TsysDlgDadosIntegracao::finishTyping(const QString& field) {
  QLineEdit* edit = editOf(field);
  if (!edit->isModified()) return;
  // The refusal's box takes the focus, which finishes the edit again: the
  // text goes back first.
  const QString typed = edit->text();
  edit->setModified(false);
  edit->setText(m_codes.text(field));
  // After acceptance the text is read again, because the code kept can differ from what was typed,
  // for instance by its padding.
  if (m_codes.type(field, typed)) edit->setText(m_codes.text(field));
}

void TsysDlgDadosIntegracao::Execute(fw::RecordEditor& editor, QWidget* parent) {
  TsysDlgDadosIntegracao dialog(editor, parent);
  dialog.exec();
}

} // namespace ld::masterdata
