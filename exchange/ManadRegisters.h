#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

// The registers of the MANAD file (the accounting file the social-security
// revenue service reads): one object per register code holds the fields of
// one line and builds the line, "|"-separated after the four-character code.
namespace ld::exchange {

// Builds one line field by field. The second text is never set: the
// registers whose lines end in "|" append it as one more, empty, field.
class TUtil {
public:
  // With `first` the line becomes `value`; otherwise "|" and `value` are
  // appended.
  void AddField(const QString& value, bool first);
  const QString& line() const { return m_line; }
  const QString& closing() const { return m_closing; }

private:
  QString m_line;
  QString m_closing;
};

// How a register's line ends and whether its fields survive it.
struct ManadLineForm {
  // One more, always empty, field: the line ends in "|" (0001, I001, I990).
  bool closingBar = false;
  // The count registers keep their values after the line is built.
  bool keepsFields = false;
};

// One register: its code, its fields (all texts) and the line builder.
class TManad {
public:
  virtual ~TManad();
  TManad(const TManad&) = delete;
  TManad& operator=(const TManad&) = delete;

  const QString& code() const { return m_code; }
  // The register's line: the code, then each field after "|"; afterwards
  // the clearing registers are empty.
  virtual QString BuildLine() = 0;
  // Empties every field.
  virtual void ClearFields() = 0;

  // The field at a position (1-based) as stored.
  const QString& field(int position) const;

protected:
  TManad(const QString& code, int fieldCount, ManadLineForm form);

  QString composeLine();
  void emptyFields();

  // The field rules. Every value is stored with "|", CR and LF written as
  // blanks, so that no text can add fields or lines to the file.
  void setWhole(int position, const QString& value);
  void setFirst(int position, const QString& value, int length);
  void setDigits(int position, const QString& value);
  // The digits of the value, then the first `length` of them (a punctuated
  // CNPJ keeps its fourteen digits).
  void setDigitsFirst(int position, const QString& value, int length);
  // DDMMYYYY; an invalid date empties the field.
  void setDate(int position, const QDate& value);

  std::unique_ptr<TUtil> m_util;

private:
  QString& slot(int position);

  QString m_code;
  ManadLineForm m_form;
  std::vector<QString> m_fields;
  QDate m_lastDate;
  QString m_lastDateText;
};

// The block bases: they create the line builder of their registers.
class TManadRovevozo : public TManad {
public:
  QString BuildLine() override { return composeLine(); }
  void ClearFields() override { emptyFields(); }

protected:
  TManadRovevozo(const QString& code, int fieldCount, ManadLineForm form = {});
};

class TManadLanRovevozo : public TManad {
public:
  QString BuildLine() override { return composeLine(); }
  void ClearFields() override { emptyFields(); }

protected:
  TManadLanRovevozo(const QString& code, int fieldCount, ManadLineForm form = {});
};

class TManadEncerramento : public TManad {
public:
  QString BuildLine() override { return composeLine(); }
  void ClearFields() override { emptyFields(); }

protected:
  TManadEncerramento(const QString& code, int fieldCount, ManadLineForm form = {});
};

// --- Block 0 -------------------------------------------------------------------

// Opening and identification of the company.
class TRegistro0000 : public TManadRovevozo {
public:
  TRegistro0000();
  void setNome(const QString& v) { setWhole(1, v); }
  void setCnpj(const QString& v) { setFirst(2, v, 14); }
  // Field 3 has no setter.
  void setCei(const QString& v) { setFirst(4, v, 12); }
  void setNit(const QString& v) { setFirst(5, v, 11); }
  void setUf(const QString& v) { setFirst(6, v, 2); }
  void setIe(const QString& v) { setWhole(7, v); }
  void setCodMun(const QString& v) { setFirst(8, v, 7); }
  void setIm(const QString& v) { setWhole(9, v); }
  void setSuframa(const QString& v) { setFirst(10, v, 9); }
  void setIndCentr(const QString& v) { setWhole(11, v); }
  void setDtIni(const QDate& v) { setDate(12, v); }
  void setDtFin(const QDate& v) { setDate(13, v); }
  void setCodVer(const QString& v) { setWhole(14, v); }
  void setCodFin(const QString& v) { setWhole(15, v); }
  void setIndEd(const QString& v) { setWhole(16, v); }
};

// Opening of block 0.
class TRegistro0001 : public TManadRovevozo {
public:
  TRegistro0001();
  void setIndMov(const QString& v) { setFirst(1, v, 1); }
};

// The accountant.
class TRegistro0050 : public TManadRovevozo {
public:
  TRegistro0050();
  void setNome(const QString& v) { setWhole(1, v); }
  void setCnpj(const QString& v) { setDigitsFirst(2, v, 14); }
  void setCpf(const QString& v) { setDigitsFirst(3, v, 11); }
  void setCrc(const QString& v) { setDigitsFirst(4, v, 11); }
  void setDtIni(const QDate& v) { setDate(5, v); }
  // Field 6 has no setter.
  void setEndereco(const QString& v) { setWhole(7, v); }
  void setNumero(const QString& v) { setDigits(8, v); }
  void setComplemento(const QString& v) { setWhole(9, v); }
  void setBairro(const QString& v) { setWhole(10, v); }
  void setCep(const QString& v) { setDigits(11, v); }
  void setUf(const QString& v) { setWhole(12, v); }
  void setCaixaPostal(const QString& v) { setWhole(13, v); }
  void setCepCaixaPostal(const QString& v) { setDigits(14, v); }
  void setFone(const QString& v) { setDigits(15, v); }
  void setFax(const QString& v) { setWhole(16, v); }
  void setEmail(const QString& v) { setWhole(17, v); }
};

// The software supplier.
class TRegistro0100 : public TManadRovevozo {
public:
  TRegistro0100();
  void setNome(const QString& v) { setWhole(1, v); }
  void setContato(const QString& v) { setWhole(2, v); }
  void setDtIni(const QDate& v) { setDate(3, v); }
  // Field 4 has no setter.
  void setCnpj(const QString& v) { setDigitsFirst(5, v, 14); }
  void setCpf(const QString& v) { setDigitsFirst(6, v, 11); }
  void setFone(const QString& v) { setDigits(7, v); }
  void setFax(const QString& v) { setWhole(8, v); }
  void setEmail(const QString& v) { setWhole(9, v); }
};

// Closing of block 0: its line count (kept after the line is built).
class TRegistro0990 : public TManadRovevozo {
public:
  TRegistro0990();
  void setQtdLin(const QString& v) { setWhole(1, v); }
};

// --- Block I -------------------------------------------------------------------

class TRegistroI001 : public TManadLanRovevozo {
public:
  TRegistroI001();
  void setIndMov(const QString& v) { setDigitsFirst(1, v, 1); }
};

// The kind of bookkeeping.
class TRegistroI005 : public TManadLanRovevozo {
public:
  TRegistroI005();
  void setIndEsc(const QString& v) { setFirst(1, v, 1); }
  void setDescricao(const QString& v) { setWhole(2, v); }
};

// One account of the chart.
class TRegistroI050 : public TManadLanRovevozo {
public:
  TRegistroI050();
  void setDtInc(const QDate& v) { setDate(1, v); }
  void setCodNat(const QString& v) { setFirst(2, v, 1); }
  void setIndCta(const QString& v) { setFirst(3, v, 1); }
  void setNivel(const QString& v) { setWhole(4, v); }
  void setCodCta(const QString& v) { setWhole(5, v); }
  void setCodCtaSup(const QString& v) { setWhole(6, v); }
  void setCta(const QString& v) { setWhole(7, v); }
};

// One cost centre.
class TRegistroI100 : public TManadLanRovevozo {
public:
  TRegistroI100();
  void setDtInc(const QDate& v) { setDate(1, v); }
  void setCodCcus(const QString& v) { setWhole(2, v); }
  void setCcus(const QString& v) { setWhole(3, v); }
};

// One month's balances of an analytic account.
class TRegistroI150 : public TManadLanRovevozo {
public:
  TRegistroI150();
  void setCodCta(const QString& v) { setWhole(1, v); }
  void setMesAno(const QString& v) { setWhole(2, v); }
  void setVlSldIni(const QString& v) { setWhole(3, v); }
  void setIndDcIni(const QString& v) { setFirst(4, v, 1); }
  void setVlDeb(const QString& v) { setWhole(5, v); }
  void setVlCred(const QString& v) { setWhole(6, v); }
  void setVlSldFin(const QString& v) { setWhole(7, v); }
  void setIndDcFin(const QString& v) { setFirst(8, v, 1); }
};

// One side of an entry item.
class TRegistroI200 : public TManadLanRovevozo {
public:
  TRegistroI200();
  void setDtLcto(const QDate& v) { setDate(1, v); }
  void setCodCta(const QString& v) { setWhole(2, v); }
  void setCodCcus(const QString& v) { setWhole(3, v); }
  void setCodCtaCp(const QString& v) { setWhole(4, v); }
  void setVlDcLcto(const QString& v) { setWhole(5, v); }
  void setIndDcLcto(const QString& v) { setFirst(6, v, 1); }
  // The item number; both setters write field 7.
  void setNumLcto(const QString& v) { setWhole(7, v); }
  void setIdItem(const QString& v) { setWhole(7, v); }
  // Field 8 has no setter.
  void setIndLcto(const QString& v) { setFirst(9, v, 1); }
  void setHistLcto(const QString& v) { setWhole(10, v); }
};

// The balance of a result account at the end date.
class TRegistroI250 : public TManadLanRovevozo {
public:
  TRegistroI250();
  void setDtBcte(const QDate& v) { setDate(1, v); }
  void setCodCta(const QString& v) { setWhole(2, v); }
  void setVlSld(const QString& v) { setWhole(3, v); }
  void setIndDc(const QString& v) { setWhole(4, v); }
};

// Closing of block I: its line count (kept).
class TRegistroI990 : public TManadLanRovevozo {
public:
  TRegistroI990();
  void setQtdLin(const QString& v) { setWhole(1, v); }
};

// --- Block 9 -------------------------------------------------------------------

class TRegistro9001 : public TManadEncerramento {
public:
  TRegistro9001();
  // Every digit of the argument (no one-character cut).
  void setIndMov(const QString& v) { setDigits(1, v); }
};

// One register's line count.
class TRegistro9900 : public TManadEncerramento {
public:
  TRegistro9900();
  void setRegBlc(const QString& v) { setFirst(1, v, 4); }
  void setQtdRegBlc(const QString& v) { setDigits(2, v); }
};

class TRegistro9990 : public TManadEncerramento {
public:
  TRegistro9990();
  void setQtdLin(const QString& v) { setDigits(1, v); }
};

class TRegistro9999 : public TManadEncerramento {
public:
  TRegistro9999();
  void setQtdLin(const QString& v) { setDigits(1, v); }
};

} // namespace ld::exchange
