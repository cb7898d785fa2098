#pragma once

#include "platform/Win1252.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// The parameter record that Ledgerdesk hands by value to the libraries it
// loads by file name (Ledgerex's Sped_Show and ofx's OFX_Show). Its byte
// layout is the contract between the deliverables: 616 bytes, little-endian,
// texts as one length byte followed by a fixed capacity of Windows-1252
// characters, the date as a day count from 30 December 1899 in a double.
namespace ld::fw {

// A length-prefixed text of at most N single-byte characters (N + 1 bytes).
template <std::size_t N> struct DadosShortString {
  std::uint8_t length;
  char text[N];

  static constexpr std::size_t capacity = N;

  // Stores the Windows-1252 form of `value`, cut to the capacity; the bytes
  // after the text are zero.
  void assign(const QString& value) {
    const QByteArray bytes = win1252::encode(value);
    const std::size_t n = std::min<std::size_t>(N, static_cast<std::size_t>(bytes.size()));
    std::memset(text, 0, N);
    std::memcpy(text, bytes.constData(), n);
    length = static_cast<std::uint8_t>(n);
  }

  QString toString() const {
    return win1252::decode(QByteArrayView(text, static_cast<qsizetype>(std::min<std::size_t>(length, N))));
  }
};

struct TDadosFB {
  DadosShortString<60> Server;    // database server name
  DadosShortString<255> Database; // database path on the server
  std::uint8_t filler1[3];
  std::int32_t Tp_Insc;         // registration type
  DadosShortString<14> Nr_Insc; // branch CNPJ
  std::uint8_t filler2[5];
  double Exercicio;                 // first day of the working period
  std::int32_t DebugGrau;           // last grade of the chart of accounts
  std::int32_t ID_Usuario;          // logged-in user's id
  DadosShortString<255> ArquivoOFX; // statement file path
};

static_assert(std::endian::native == std::endian::little, "TDadosFB is little-endian");
static_assert(sizeof(TDadosFB) == 616, "TDadosFB must keep its 616-byte layout");
static_assert(offsetof(TDadosFB, Server) == 0);
static_assert(offsetof(TDadosFB, Database) == 61);
static_assert(offsetof(TDadosFB, filler1) == 317);
static_assert(offsetof(TDadosFB, Tp_Insc) == 320);
static_assert(offsetof(TDadosFB, Nr_Insc) == 324);
static_assert(offsetof(TDadosFB, filler2) == 339);
static_assert(offsetof(TDadosFB, Exercicio) == 344);
static_assert(offsetof(TDadosFB, DebugGrau) == 352);
static_assert(offsetof(TDadosFB, ID_Usuario) == 356);
static_assert(offsetof(TDadosFB, ArquivoOFX) == 360);
static_assert(sizeof(double) == 8 && sizeof(std::int32_t) == 4);

// The mode argument of Sped_Show (one byte).
enum TpSPED : std::uint8_t { tpECD = 0, tpECF = 1 };

// The two library entries. Both are extern "C" and never throw.
using TSped_Show = void (*)(std::int32_t vID_Empresa, std::int32_t vID_Filial, TDadosFB vDadosFB,
                            TpSPED Modulo) noexcept;
using TOFX_Show = void (*)(std::int32_t vID_Empresa, std::int32_t vID_Filial, TDadosFB vDadosFB) noexcept;

// A date as the record carries it: days since 30 December 1899.
inline double toDadosDate(const QDate& date) {
  if (!date.isValid()) return 0.0;
  return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

inline QDate fromDadosDate(double value) {
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(value));
}

// A cleared record (every byte zero).
inline TDadosFB emptyDadosFB() {
  TDadosFB record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// `text` followed by blanks and cut to `width` characters.
inline QString padToWidth(const QString& text, int width) {
  return (text + QString(width, QLatin1Char(' '))).left(width);
}

// A server name or database path longer than the record holds. Cutting it
// would point the library at another server or file, so the call is refused.
class EDadosFBTooLong : public std::runtime_error {
public:
  explicit EDadosFBTooLong(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

private:
  QString m_message;
};

inline constexpr qsizetype kDadosServerMax = 60;
inline constexpr qsizetype kDadosDatabaseMax = 255;

// Throws EDadosFBTooLong when the server name or the database path does not
// fit into the record.
inline void checkDadosFBHost(const QString& hostName, const QString& hostPath) {
  if (hostName.size() > kDadosServerMax)
    throw EDadosFBTooLong(
        QStringLiteral("O nome do servidor do banco de dados tem mais de %1 caracteres e não pode ser "
                       "passado à biblioteca:\n%2")
            .arg(kDadosServerMax)
            .arg(hostName));
  if (hostPath.size() > kDadosDatabaseMax)
    throw EDadosFBTooLong(
        QStringLiteral("O caminho do banco de dados tem mais de %1 caracteres e não pode ser passado à "
                       "biblioteca:\n%2")
            .arg(kDadosDatabaseMax)
            .arg(hostPath));
}

// The record of a library call: cleared, then the server and database path
// padded with blanks to their full capacity, the branch CNPJ cut to 14
// characters and the first day of the working period. A server name or path
// longer than its field is refused (EDadosFBTooLong), never cut.
inline TDadosFB makeDadosFB(const QString& hostName, const QString& hostPath, const QString& branchCnpj,
                            const QDate& periodStart) {
  checkDadosFBHost(hostName, hostPath);
  TDadosFB record = emptyDadosFB();
  record.Server.assign(padToWidth(hostName, 60));
  record.Database.assign(padToWidth(hostPath, 255));
  record.Nr_Insc.assign(branchCnpj.left(14));
  record.Exercicio = toDadosDate(periodStart);
  return record;
}

// The record of the statement import: as above (the same refusal), plus the
// user and a statement file of 255 blanks (no file chosen yet).
inline TDadosFB makeOfxDadosFB(const QString& hostName, const QString& hostPath, const QString& branchCnpj,
                               const QDate& periodStart, int userId) {
  TDadosFB record = makeDadosFB(hostName, hostPath, branchCnpj, periodStart);
  record.ID_Usuario = userId;
  record.ArquivoOFX.assign(QString(255, QLatin1Char(' ')));
  return record;
}

} // namespace ld::fw
