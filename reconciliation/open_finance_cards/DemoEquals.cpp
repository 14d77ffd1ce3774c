// The demonstration's card platform: its brands, acquirers and payment forms, the head office of the
// second company credentialed (code and contacts as a registration leaves them) with its two contracted
// acquirers, and its configuration: sales of one acquirer for all brands, receipts per brand with their
// payment forms, advances with an accounting table. No platform is called and no address is set. Data
// already there is left alone.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

#include <ostream>

namespace vorn::demo {
namespace {

using fw::Variant;

// Sets up the card platform's registers and one credentialed establishment, which the card data
// and conference steps build on. The registered routine reads the establishment and its credential
// first, then in one transaction writes the brand, operator and payment form lists. Only if the
// establishment exists and has no credential does it add the credential, its two operators and the
// configuration. The lists come first because the later rows use their codes.
constexpr int kEmpresaDemoEquals = 2;
constexpr int kEstabDemoEquals = 1;
// Must be above zero: the card data step takes an establishment as credentialed only when its code
// is positive.
constexpr int kCodigoDemoEquals = 900123;
constexpr int kTabelaDemoEquals = 90;

struct ItemDemoEquals {
    int codigo;
    const char* nome;
};

// Brands 3 and 4, operators 15 and 16 and forms 1 and 2 are repeated as literals in the
// configuration below and in the sample rows, so a code changed here must be changed there too.
constexpr ItemDemoEquals kBandeirasDemoEquals[] = {{3, "Visa"}, {4, "Mastercard"}, {5, "Elo"}};
constexpr ItemDemoEquals kOperadorasDemoEquals[] = {{15, "Cielo"}, {16, "Rede"}, {17, "Stone"}};
constexpr ItemDemoEquals kFormasDemoEquals[] = {
    {1, "Crédito à vista"}, {2, "Débito"}, {3, "Crédito parcelado"}};

// Called on every run, even when the establishment is missing or already credentialed.
void GravarReferenciasDemoEquals(fw::Conexao& con) {
    for (const auto& b : kBandeirasDemoEquals)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertBandeirasEquals(),
                          {Variant(b.codigo), Variant(b.nome)});
    for (const auto& o : kOperadorasDemoEquals)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertOperadorasEquals(),
                          {Variant(o.codigo), Variant(o.nome)});
    for (const auto& f : kFormasDemoEquals)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertFormaPagamentoEquals(),
                          {Variant(f.codigo), Variant(f.nome)});
}

// Apart from the accounting table, these inserts have no conflict clause; they rely on the caller
// having found no credential for the establishment.
void GravarConfiguracaoDemoEquals(fw::Conexao& con) {
    const Variant e(kEmpresaDemoEquals), f(kEstabDemoEquals), t(kTabelaDemoEquals);
    // A table 90 already there keeps its description. Its entry lines are not written here but by
    // the conference step.
    con.ExecuteDirect(
        "INSERT INTO TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS) VALUES (:e, :t, "
        "'Cartões (demonstração)') ON CONFLICT (CODIGOEMPRESA, CODIGOTABCTBFIS) DO NOTHING",
        {e, t});
    // Cielo's sales for all brands; Rede's receipts per brand.
    con.ExecuteDirect(
        "INSERT INTO CFGVENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA) "
        "VALUES (:e, :f, 15, 0)",
        {e, f});
    // The column order differs from the insert above: brand comes before operator, so the values
    // read 0, 15 and not 15, 0. The second 0 is the payment form.
    con.ExecuteDirect(
        "INSERT INTO CFGVENDASEQUALSDET (CODIGOEMPRESA, CODIGOESTAB, CODIGOBANDEIRA, CODIGOOPERADORA, "
        "CODIGOPAGAMENTO, CODIGOTABCTBFIS) VALUES (:e, :f, 0, 15, 0, :t)",
        {e, f, t});
    // Each brand gets its own row and then one detail per payment form: 2 rows and 4 details, all
    // pointing to the same accounting table.
    for (const int bandeira : {3, 4}) {
        con.ExecuteDirect("INSERT INTO CFGRECEBIMENTOEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, "
                          "CODIGOBANDEIRA) VALUES (:e, :f, 16, :b)",
                          {e, f, Variant(bandeira)});
        for (const int forma : {1, 2})
            con.ExecuteDirect(
                "INSERT INTO CFGRECEBIMENTOEQUALSDET (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, "
                "CODIGOBANDEIRA, CODIGOPAGAMENTO, CODIGOTABCTBFIS) VALUES (:e, :f, 16, :b, :p, :t)",
                {e, f, Variant(bandeira), Variant(forma), t});
    }
    con.ExecuteDirect("INSERT INTO CFGANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, "
                      "CODIGOTABCTBFISANTE) VALUES (:e, :f, 15, :t)",
                      {e, f, t});
}

void PreencherDemoEquals(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const Variant e(kEmpresaDemoEquals), f(kEstabDemoEquals);
    const auto estab =
        con.ExecuteQuery("select 1 from ESTAB where CODIGOEMPRESA = :e and CODIGOESTAB = :f and "
                         "TIPOINSCR = 2",
                         {e, f});
    // Any credential row counts here, whatever its code, so one still waiting for its code is not
    // touched.
    const auto credenciado = con.ExecuteQuery(
        "select 1 from CREDENCIAMENTOEMPEQUALS where CODIGOEMPRESA = :e and CODIGOESTAB = :f", {e, f});
    fw::Transacao transacao(con);
    GravarReferenciasDemoEquals(con);
    if (!estab->IsEmpty() && credenciado->IsEmpty()) {
        // The row goes in first because the update below finds it by company and establishment,
        // its last two parameters, and gives it the code.
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertEmpresasEquals(),
                          {e, f, Variant(0), Variant("Contador da demonstração"),
                           Variant("contador@demonstracao.com.br"), Variant("loja@demonstracao.com.br"),
                           Variant(0)});
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEquals(),
                          {Variant(1), Variant(kCodigoDemoEquals), e, f});
        // The same two operators the configuration uses: 15 for sales and advances, 16 for
        // receipts.
        for (const int operadora : {15, 16})
            con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLGravarAdquirente(),
                              {e, f, Variant(kCodigoDemoEquals), Variant(operadora), Variant(1)});
        GravarConfiguracaoDemoEquals(con);
        saida << "  Plataforma de cartões: filial 1 da empresa 2 credenciada com 2 adquirentes\n";
    }
    // Outside the condition, so the lists are committed even when no establishment was
    // credentialed.
    transacao.Confirmar();
}

} // namespace

// The lowest number of the three card steps (330, 335, 336), which rise in the order they need
// each other's rows.
static const fw::RegistrarDemo demoEquals{"Plataforma de cartões", 330, &PreencherDemoEquals};

} // namespace vorn::demo
