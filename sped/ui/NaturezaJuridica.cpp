/*
 * Holds a fixed table of legal natures and serves it in three forms: the codes, the description of
 * one code, and the texts for a combo box. The item texts are built from the other two functions,
 * so item i and code i belong to the same row. The window relies on this when it hands both lists
 * to setItemsAndValues() and looks up its default by position. The table is constant and the lists
 * are built anew on each call, so callers share no state.
 */
#include "sped/ui/NaturezaJuridica.h"

#include <array>

namespace ld::sped {

namespace {

// Plain pointers to string literals let the whole table be a compile-time constant with nothing to
// free.
struct NaturezaJuridica {
  // Four ASCII digits, kept as text because the code is compared and passed on as a string.
  const char* code;
  const char* description; // UTF-8; may be empty
};

// The federal revenue service's table of legal natures, limited to the 74
// codes of the generator's list and in that list's order. Descriptions copied
// from ../shared/data/reference/natureza_juridica.txt, which takes them from
// the npm package @brazilian-utils/brazilian-utils 2.4.0 (getLegalNatures,
// MIT); 1201 and 3123, withdrawn from the current table, come from its older
// edition.
constexpr std::array<NaturezaJuridica, 74> kNaturezas{{
    {"1023", "Órgão Público do Poder Executivo Estadual ou do Distrito Federal"},
    {"1031", "Órgão Público do Poder Executivo Municipal"},
    {"1040", "Órgão Público do Poder Legislativo Federal"},
    {"1058", "Órgão Público do Poder Legislativo Estadual ou do Distrito Federal"},
    {"1066", "Órgão Público do Poder Legislativo Municipal"},
    {"1074", "Órgão Público do Poder Judiciário Federal"},
    {"1082", "Órgão Público do Poder Judiciário Estadual"},
    {"1104", "Autarquia Federal"},
    {"1112", "Autarquia Estadual ou do Distrito Federal"},
    {"1120", "Autarquia Municipal"},
    {"1139", "Fundação Pública de Direito Público Federal"},
    {"1147", "Fundação Pública de Direito Público Estadual ou do Distrito Federal"},
    {"1155", "Fundação Pública de Direito Público Municipal"},
    {"1163", "Órgão Público Autônomo Federal"},
    {"1171", "Órgão Público Autônomo Estadual ou do Distrito Federal"},
    {"1180", "Órgão Público Autônomo Municipal"},
    {"1198", "Comissão Polinacional"},
    {"1201", "Fundo Público"},
    {"1210", "Consórcio Público de Direito Público (Associação Pública)"},
    {"2011", "Empresa Pública"},
    {"2038", "Sociedade de Economia Mista"},
    {"2046", "Sociedade Anônima Aberta"},
    {"2054", "Sociedade Anônima Fechada"},
    {"2062", "Sociedade Empresária Limitada"},
    {"2070", "Sociedade Empresária em Nome Coletivo"},
    {"2089", "Sociedade Empresária em Comandita Simples"},
    {"2097", "Sociedade Empresária em Comandita por Ações"},
    {"2127", "Sociedade em Conta de Participação"},
    {"2135", "Empresário (Individual)"},
    {"2143", "Cooperativa"},
    {"2151", "Consórcio de Sociedades"},
    {"2160", "Grupo de Sociedades"},
    {"2178", "Estabelecimento, no Brasil, de Sociedade Estrangeira"},
    {"2194", "Estabelecimento, no Brasil, de Empresa Binacional Argentino-Brasileira"},
    {"2216", "Empresa Domiciliada no Exterior"},
    {"2224", "Clube/Fundo de Investimento"},
    {"2232", "Sociedade Simples Pura"},
    {"2240", "Sociedade Simples Limitada"},
    {"2259", "Sociedade Simples em Nome Coletivo"},
    {"2267", "Sociedade Simples em Comandita Simples"},
    {"2275", "Empresa Binacional"},
    {"2283", "Consórcio de Empregadores"},
    {"2291", "Consórcio Simples"},
    {"2305", "Empresa Individual de Responsabilidade Limitada (de Natureza Empresária)"},
    {"2313", "Empresa Individual de Responsabilidade Limitada (de Natureza Simples)"},
    {"2321", "Sociedade Unipessoal de Advogados"},
    {"3034", "Serviço Notarial e Registral (Cartório)"},
    {"3069", "Fundação Privada"},
    {"3077", "Serviço Social Autônomo"},
    {"3085", "Condomínio Edilício"},
    {"3107", "Comissão de Conciliação Prévia"},
    {"3115", "Entidade de Mediação e Arbitragem"},
    {"3123", "Partido Político"},
    {"3131", "Entidade Sindical"},
    {"3204", "Estabelecimento, no Brasil, de Fundação ou Associação Estrangeiras"},
    {"3212", "Fundação ou Associação Domiciliada no Exterior"},
    {"3220", "Organização Religiosa"},
    {"3239", "Comunidade Indígena"},
    {"3247", "Fundo Privado"},
    {"3255", "Órgão de Direção Nacional de Partido Político"},
    {"3263", "Órgão de Direção Regional de Partido Político"},
    {"3271", "Órgão de Direção Local de Partido Político"},
    {"3280", "Comitê Financeiro de Partido Político"},
    {"3298", "Frente Plebiscitária ou Referendária"},
    {"3301", "Organização Social (OS)"},
    {"3999", "Associação Privada"},
    {"4014", "Empresa Individual Imobiliária"},
    {"4022", "Segurado Especial"},
    {"4081", "Contribuinte individual"},
    {"4090", "Candidato a Cargo Político Eletivo"},
    {"4111", "Leiloeiro"},
    {"5010", "Organização Internacional"},
    {"5029", "Representação Diplomática Estrangeira"},
    {"5037", "Outras Instituições Extraterritoriais"},
}};

} // namespace

// Keeps the table's order, which is also the order of the items. Sorting or filtering here alone
// would move the default that the window finds with indexOf().
QStringList naturezaJuridicaCodes() {
  QStringList codes;
  // One allocation is enough, since the number of codes is known.
  codes.reserve(static_cast<qsizetype>(kNaturezas.size()));
  for (const NaturezaJuridica& n : kNaturezas)
    codes << QString::fromLatin1(n.code);
  return codes;
}

// Scans from the top and needs an exact match: "2305" finds its row, while "230-5" or a code with
// a space around it finds none.
QString naturezaJuridicaDescription(const QString& code) {
  // The code is pure ASCII and can be compared as Latin-1, but the description has accents and
  // must be decoded as UTF-8; read as Latin-1, each accented letter would turn into two wrong
  // characters.
  for (const NaturezaJuridica& n : kNaturezas)
    if (code == QLatin1String(n.code)) return QString::fromUtf8(n.description);
  // An unknown code and a row with an empty description both give an empty string, so a caller
  // cannot tell them apart.
  return {};
}

// Each code triggers a new scan of the table, which is cheap for 74 rows and keeps the lookup rule
// in one place.
QStringList naturezaJuridicaItems() {
  QStringList items;
  for (const QString& code : naturezaJuridicaCodes()) {
    const QString description = naturezaJuridicaDescription(code);
    // "2062" becomes "2062 - SOCIEDADE EMPRESÁRIA LIMITADA". Upper case is applied after decoding,
    // so accented letters change too. Without a description the code stands alone, with no
    // dangling dash.
    items << (description.isEmpty() ? code : code + QStringLiteral(" - ") + description.toUpper());
  }
  return items;
}

} // namespace ld::sped
