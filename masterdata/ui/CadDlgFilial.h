#pragma once

#include "masterdata/CadFilial.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QWidget;

namespace ld::masterdata {

class FieldBinder;

// "Filiais": the branch dialog of the companies screen. Its controls edit
// the screen's current branch row directly; the rows are written when the
// company is saved.
class TsysCadDlgFilial : public QDialog {
  Q_OBJECT

public:
  TsysCadDlgFilial(EmpresaEditor& company, MessagePresenter& presenter, QWidget* parent = nullptr);
  ~TsysCadDlgFilial() override;

  FilialEditor& branches() { return m_logic; }
  // The control of a FILIAL column (line edit, combo box or check box).
  QWidget* control(const QString& field) const { return m_controls.value(field); }
  // Opened on a company without branches: starts the first one, the
  // cursor in its name.
  void startIfEmpty();

  QTabWidget* pages = nullptr;
  QToolBar* toolbar = nullptr;
  QAction* actNovo = nullptr;
  QAction* actGravar = nullptr;
  QAction* actExcluir = nullptr;
  QAction* actCancelar = nullptr;
  QAction* actFechar = nullptr;
  QAction* actSetaAcima = nullptr;
  QAction* actSetaAbaixo = nullptr;

protected:
  void reject() override;

private:
  void buildActions();
  QWidget* buildCadastroPage();
  QWidget* buildSpedPage();
  QLineEdit* text(QWidget* parent, const char* field, int maxLength, bool upper = true);
  QLineEdit* date(QWidget* parent, const char* field);
  static QLineEdit* digits(QLineEdit* edit);
  QLineEdit* registrationNumber(QWidget* parent, const char* field);
  QComboBox* choice(QWidget* parent, const char* field, const QList<ValueChoice>& choices,
                    bool editable = false);
  void updateActions();
  // The municipality box lists the municipalities of the row's state.
  void refreshMunicipios();
  void focusName();

  FilialEditor m_logic;
  FieldBinder* m_binder = nullptr;
  QMap<QString, QWidget*> m_controls;
  QComboBox* m_municipio = nullptr;
  std::optional<QString> m_municipioUf; // the state the municipality box lists
};

} // namespace ld::masterdata
