// Demonstration data: each company has an entry the fiscal module posted for a purchase invoice, with the key
// of the invoice's fiscal posting in CHAVEORIGEM, so the entry screen can tell where it came from.

#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr const char* kOrigemFiscalDemo = "FI";
// Fiscal entry ("ME") number 4512 of the fiscal module.
constexpr const char* kChaveOrigemDemo = "ME0000004512";

// A company that already has an entry from the fiscal module keeps what it has; one without the chart's
// cash and bank accounts (5 and 9) gets none.
void PreencherDemoOrigemLancamento(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int ano = fw::Data::Hoje().Ano();
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM LCTOCTB ORDER BY 1");
    int gravados = 0;
    SessaoDemo sessao(con);
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const int empresa = empresas->Valor(e, 0).AsInt();
        if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTB", "CODIGOEMPRESA",
                                                     "CODIGOEMPRESA = :pEmpresa AND CHAVEORIGEM = :pChave",
                                                     {empresa, kChaveOrigemDemo}))
            continue;
        if (!TemContasCaixaBancoDemo(con, empresa)) continue;
        fw::Transacao transacao(con);
        LancarDemo(*sessao, empresa,
                   {{.data = fw::Data(ano, 2, 3),
                     .debito = 5,
                     .credito = 9,
                     .valor = fw::Decimal::Parse("1350.00"),
                     .historico = fw::Variant(1),
                     .complemento = "NF 4512",
                     .origem = kOrigemFiscalDemo,
                     .chaveOrigem = kChaveOrigemDemo}});
        transacao.Confirmar();
        ++gravados;
    }
    saida << fmt::format("  {} lançamentos vindos do módulo fiscal\n", gravados);
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoOrigemLancamento{"Lançamentos vindos do módulo fiscal", 225,
                                                    &PreencherDemoOrigemLancamento};

} // namespace vorn::demo
