/*
 * Declares block 0 as data: each register function returns a RegisterDef with a code, a parent and
 * a field list, and model() gathers them into one BlockModel that every TBloco_0 shares. SpedBlock
 * works from that model; fields that need more than a standard fill name a callback here, which
 * takes the record and the block and returns one delimited field. COD_VER of register 0000 ties
 * the block together: it is written in the header and also selects the field lists of 0010 and
 * 0020, so it must be set before those are written.
 */
#include "sped/ecf/EcfBlock0.h"

#include "sped/ecf/EcfLayoutForms.h"

#include <array>

namespace ld::sped::ecf {

namespace {

using fields::text;

// The code tables are indexed by the ordinal kept in the record, so their order must match the
// enumeration: ordinal 0 gives "S", ordinal 1 gives "N".
constexpr const char* kIndicadorCodes[] = {"S", "N"};
constexpr const char* kFormaTribCodes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Ordinal 2 maps to an empty code: the field stays in the line, but blank.
constexpr const char* kIndRecReceitaCodes[] = {"1", "2", ""};

// Qualification codes of the signers, by TACBrQualificacaoAssinante ordinal;
// qaGestoJudicial has none.
constexpr std::array<const char*, 18> kQualificacaoCodes = {
    "203", // qaDiretor
    "204", // qaConselheirodeAdministracao
    "205", // qaAdministrador
    "206", // qaAdministradordoGrupo
    "207", // qaAdministradordeSociedadeFiliada
    "222", // qaAdministradorJudicialPF
    "223", // qaAdministradorJudicialPJ
    "226", // qaAdministradorJudicialGestor
    "",    // qaGestoJudicial
    "309", // qaProcurador
    "312", // qaInventariante
    "313", // qaLiquidante
    "315", // qaInterventor
    "401", // qaTitualarPF
    "801", // qaEmpresario
    "900", // qaContador
    "900", // qaRovevozoista
    "999", // qaOutros
};

// The record holds the version as an ordinal, which CodVerToStr turns into the layout's text.
// LFill runs with its default size 0, so the text is neither padded nor cut.
QString fillCodVer(const Record& record, SpedBlock& block) {
  return block.LFill(CodVerToStr(static_cast<int>(record.integer("COD_VER"))));
}

// The remaining-equity percentage goes through the amount fill; zero (the
// usual case) leaves the field empty.
QString fillPatRemanCis(const Record& record, SpedBlock& block) {
  const SpedVariant value = record.value("PAT_REMAN_CIS");
  // Every fill returns a field with its delimiter in front, so the delimiter alone is an empty
  // field. The isNumber test comes before value(), so a null or a text is not read as an amount
  // here but goes on to the fill below.
  if (value.isUnassigned() || (value.isNumber() && value.value().isZero())) return block.Delimitador();
  // The register and field names are passed so that a null raises an error that names them. With
  // no mask set, 12.5 becomes 1250 filled with zeros to 19 characters.
  return block.LFill(value, record.REG(), QStringLiteral("PAT_REMAN_CIS"));
}

// A qualification without a code is written empty and reported, so the
// file keeps its framing and the caller learns which signer is incomplete.
QString fillIdentQualif(const Record& record, SpedBlock& block) {
  const QString code = qualificacaoAssinanteCode(static_cast<int>(record.integer("IDENT_QUALIF")));
  if (code.isEmpty()) {
    const int64_t ordinal = record.integer("IDENT_QUALIF");
    // An ordinal outside the table has no name to show, so the message carries its number, such as
    // 18.
    const QString name =
        ordinal == qaGestoJudicial ? QStringLiteral("qaGestoJudicial") : QString::number(ordinal);
    // This does not stop the generation: the message goes to OnError when a handler is set, and
    // the line is still written.
    block.AssignError(
        QStringLiteral(
            "Registro 0930: a qualificação do assinante %1 não tem código na ECF; o campo IDENT_QUALIF "
            "foi gravado vazio.")
            .arg(name));
  }
  // An empty code at size 0 gives just the delimiter, which keeps the fields after it in their
  // positions.
  return block.LFill(code);
}

void init0000(Record& record) {
  record.setText("NOME_ESC", QStringLiteral("LECF"));
}

// The condition depends on register 0020, not on the 0021 record itself, so that parameter is
// unused. The comparison is exact: a blank or a lower-case "s" keeps 0021 out of the file.
bool has0021(const Record& /*record*/, const SpedBlock& block) {
  return block.opening().single("0020").text("IND_PJ_HAB") == u"S";
}

// The header has no parent because it precedes the opening register 0001. It has a single form for
// all versions, which it must, since the version is read from this very record.
RegisterDef register0000() {
  return RegisterDef{
      .code = "0000",
      .parent = nullptr,
      .forms = {FieldForm{.fields = {text("NOME_ESC"),
                                     FieldDef{.name = "COD_VER",
                                              .fill = Fill::Custom,
                                              .custom = fillCodVer,
                                              .storage = Storage::Integer},
                                     text("CNPJ"), text("NOME"), text("IND_SIT_INI_PER"),
                                     text("SIT_ESPECIAL"),
                                     FieldDef{.name = "PAT_REMAN_CIS",
                                              .fill = Fill::Custom,
                                              .custom = fillPatRemanCis,
                                              .storage = Storage::Amount},
                                     FieldDef{.name = "DT_SIT_ESP", .fill = Fill::Date},
                                     FieldDef{.name = "DT_INI", .fill = Fill::Date},
                                     FieldDef{.name = "DT_FIN", .fill = Fill::Date}, text("RETIFICADORA"),
                                     text("NUM_REC"), text("TIP_ECF"), text("COD_SCP")}}},
      .init = init0000,
  };
}

// An entry without versions applies to all of them; otherwise the first version is where it starts
// and the second the last one that has it. COD_QUALIF_PJ appears twice with ranges that do not
// overlap, so a line gets one of the two: width 2 up to 2.00, plain text from 3.00. That makes 14
// fields in 1.00, 13 in 3.00 and 12 from 7.00 on.
RegisterDef register0010() {
  // A template without a name; each copy must be given its own before it goes into the list.
  const FieldDef indicador{.name = nullptr, .fill = Fill::Code, .codes = kIndicadorCodes};
  FieldDef optRefis = indicador;
  optRefis.name = "OPT_REFIS";
  FieldDef optPaes = indicador;
  optPaes.name = "OPT_PAES";
  return RegisterDef{
      .code = "0010",
      .parent = "0001",
      .forms = formsByVersion({
          {text("HASH_ECF_ANTERIOR")},
          {optRefis},
          {optPaes, ECFVersao100, ECFVersao600},
          {FieldDef{.name = "FORMA_TRIB", .fill = Fill::Code, .codes = kFormaTribCodes}},
          {text("FORMA_APUR")},
          {FieldDef{.name = "COD_QUALIF_PJ", .fill = Fill::TextN, .width = 2}, ECFVersao100, ECFVersao200},
          {text("COD_QUALIF_PJ"), ECFVersao300},
          {text("FORMA_TRIB_PER")},
          {text("MES_BAL_RED")},
          {text("TIP_ESC_PRE")},
          {text("TIP_ENT")},
          {text("FORMA_APUR_I")},
          {text("APUR_CSLL")},
          {text("OPT_EXT_RTT"), ECFVersao100, ECFVersao200},
          {text("DIF_FCONT"), ECFVersao100, ECFVersao200},
          {FieldDef{.name = "IND_REC_RECEITA", .fill = Fill::Code, .codes = kIndRecReceitaCodes},
           ECFVersao300},
      }),
      .single = true,
  };
}

// The order of the entries is the order of the fields in the line, so a new indicator belongs at
// its layout position with its version range. The ranges give 30 fields in 1.00, 31 in 3.00, 32
// from 4.00 to 6.00 and 29 from 7.00 on.
RegisterDef register0020() {
  // IND_PAIS_A_PAIS from 3.00, IND_DEREX from 4.00; from 7.00 on the
  // donation, export-sale and trading-company indicators are gone.
  return RegisterDef{
      .code = "0020",
      .parent = "0001",
      .forms = formsByVersion({
          {text("IND_ALIQ_CSLL")},
          {FieldDef{.name = "IND_QTE_SCP", .fill = Fill::IntegerN, .width = 3}},
          {text("IND_ADM_FUN_CLU")},
          {text("IND_PART_CONS")},
          {text("IND_OP_EXT")},
          {text("IND_OP_VINC")},
          {text("IND_PJ_ENQUAD")},
          {text("IND_PART_EXT")},
          {text("IND_ATIV_RURAL")},
          {text("IND_LUC_EXP")},
          {text("IND_RED_ISEN")},
          {text("IND_FIN")},
          {text("IND_DOA_ELEIT"), ECFVersao100, ECFVersao600},
          {text("IND_PART_COLIG")},
          {text("IND_VEND_EXP"), ECFVersao100, ECFVersao600},
          {text("IND_REC_EXT")},
          {text("IND_ATIV_EXT")},
          {text("IND_COM_EXP"), ECFVersao100, ECFVersao600},
          {text("IND_PGTO_EXT")},
          {text("IND_ECOM_TI")},
          {text("IND_ROY_REC")},
          {text("IND_ROY_PAG")},
          {text("IND_REND_SERV")},
          {text("IND_PGTO_REM")},
          {text("IND_INOV_TEC")},
          {text("IND_CAP_INF")},
          {text("IND_PJ_HAB")},
          {text("IND_POLO_AM")},
          {text("IND_ZON_EXP")},
          {text("IND_AREA_COM")},
          {text("IND_PAIS_A_PAIS"), ECFVersao300},
          {text("IND_DEREX"), ECFVersao400},
      }),
      .single = true,
  };
}

// Filling in a 0021 record is not enough to have it written: has0021 must also hold when the block
// is generated.
RegisterDef register0021() {
  return RegisterDef{
      .code = "0021",
      .parent = "0001",
      .forms = {FieldForm{.fields = {text("IND_REPES"), text("IND_RECAP"), text("IND_PADIS"),
                                     text("IND_PATVD"), text("IND_REIDI"), text("IND_REPENEC"),
                                     text("IND_REICOMP"), text("IND_RETAERO"), text("IND_RECINE"),
                                     text("IND_RESIDUOS_SOLIDOS"), text("IND_RECOPA"),
                                     text("IND_COPA_DO_MUNDO"), text("IND_RETID"), text("IND_REPNBL_REDES"),
                                     text("IND_REIF"), text("IND_OLIMPIADAS")}}},
      .single = true,
      .when = has0021,
  };
}

RegisterDef register0030() {
  return RegisterDef{
      .code = "0030",
      .parent = "0001",
      .forms = {FieldForm{.fields = {text("COD_NAT"), text("CNAE_FISCAL"), text("ENDERECO"), text("NUM"),
                                     text("COMPL"), text("BAIRRO"), text("UF"), text("COD_MUN"), text("CEP"),
                                     text("NUM_TEL"), text("EMAIL")}}},
      .single = true,
  };
}

// Not marked single, unlike 0010 to 0030, because a file can list several partnerships.
RegisterDef register0035() {
  return RegisterDef{
      .code = "0035",
      .parent = "0001",
      .forms = {FieldForm{.fields = {text("COD_SCP"), text("NOME_SCP")}}},
  };
}

// Not single either: each signer takes a record of its own. IDENT_QUALIF is stored as an ordinal
// and becomes a code only in fillIdentQualif.
RegisterDef register0930() {
  return RegisterDef{
      .code = "0930",
      .parent = "0001",
      .forms = {FieldForm{.fields = {text("IDENT_NOM"), text("IDENT_CPF_CNPJ"),
                                     FieldDef{.name = "IDENT_QUALIF",
                                              .fill = Fill::Custom,
                                              .custom = fillIdentQualif,
                                              .storage = Storage::Integer},
                                     text("IND_CRC"), text("EMAIL"), text("FONE")}}},
  };
}

} // namespace

QString qualificacaoAssinanteCode(int qualificacao) {
  // Both bounds are checked before the cast to size_t, where a negative value would turn into a
  // huge index, and operator[] does not check. With 18 entries, 0 to 17 are valid; -1 and 18
  // return an empty string, which fillIdentQualif reports.
  if (qualificacao < 0 || qualificacao >= static_cast<int>(kQualificacaoCodes.size())) return {};
  return QString::fromLatin1(kQualificacaoCodes[static_cast<size_t>(qualificacao)]);
}

const BlockModel& TBloco_0::model() {
  // Built on the first call and kept for the life of the program, so blocks can refer to it
  // without owning it.
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("0"),
      .openingCode = QStringLiteral("0001"),
      .closingCode = QStringLiteral("0990"),
      .initialIndDad = idSemDados,
      .childrenOnlyWithData = true,
      .registers = {register0000(), register0010(), register0020(), register0021(), register0030(),
                    register0035(), register0930()},
  });
  return model;
}

// model() is static, so it can be called before the base class exists. The key is a function and
// not a stored number: it reads COD_VER each time it is called, so a version set after
// construction still counts.
TBloco_0::TBloco_0() : SpedBlock(model()) {
  // The field lists follow the layout version of this block's own 0000.
  setLayoutKey([this] { return static_cast<int>(leading("0000").integer("COD_VER")); });
}

// Reads the same field as the layout key, so the version reported here is the one that selects the
// field lists.
TACBrECFCodVer TBloco_0::COD_VER() const {
  return static_cast<TACBrECFCodVer>(leading("0000").integer("COD_VER"));
}

} // namespace ld::sped::ecf
