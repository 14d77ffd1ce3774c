// The demonstration's customer items for the ledger-side reconciliation: in each company whose chart has the
// customers' account "Clientes Diversos", the sales account "Venda de Mercadorias" and the demo bank, two
// invoices with their document numbers in the complement ("NF|4711") and the receipt of the first one
// ("REC|4711"), so that the customer reconciliation closes one pair and leaves one invoice open, and the bank
// account's entry reconciliation has a receipt to tick. The history that carries the document number is
// configured for customers at position 2. Entries go through the entry module, the configuration through its
// register, so the data passes the rules typed data does.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

constexpr const char* kTagDemoConcilClienteFornec = "DemoConcilClienteFornec";

struct LctoDemoConcilClienteFornec {
    int dia;
    bool recebimento; // bank against customer; otherwise customer against sales
    const char* valor;
    const char* complemento;
};

const std::vector<LctoDemoConcilClienteFornec> kLctosDemoConcilClienteFornec{
    {10, false, "1500.00", "NF|4711"},
    {15, false, "2300.00", "NF|4712"},
    {20, true, "1500.00", "REC|4711"},
};

// The customers' history position, through its register, when the history has none yet.
void ConfigurarDemoConcilClienteFornec(fw::Conexao& con, std::int64_t historico) {
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM CFGCONCILHISTCOMPL WHERE CLIENTEFORNECEDOR = 1 AND CODIGOHISTCTB = :h",
                        {Variant(historico)})
            ->RecordCount() > 0)
        return;
    auto dono = fw::CriarDMNovo("TVornDMCfgConcilHistCompl");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    dm.CDS().FieldByName("CLIENTEFORNECEDOR").SetValue(Variant(1));
    dm.CDS().FieldByName("CODIGOHISTCTB").SetValue(Variant(historico));
    dm.CDS().FieldByName("ORDEMCOMPLEM").SetValue(Variant(2));
    dm.CDS().Post();
    dm.Salvar();
}

struct EmpresaDemoConcilClienteFornec {
    int empresa;
    int estab;
    fw::Data inicio;
    std::int64_t clientes;
    std::int64_t vendas;
    std::int64_t banco;
};

void LancarDemoConcilClienteFornec(fw::Sessao& sessao, const EmpresaDemoConcilClienteFornec& e,
                                   std::int64_t historico) {
    auto& con = sessao.GetConexao();
    sessao.Selecao().SetParam("CodigoEmpresa", e.empresa);
    sessao.Selecao().SetParam("CodigoEstab", e.estab);
    auto& dm = PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), kTagDemoConcilClienteFornec);
    auto& ds = dm.CDS();
    for (const auto& l : kLctosDemoConcilClienteFornec) {
        ds.Append();
        const auto definir = [&ds](const char* campo, const Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOEMPRESA", Variant(e.empresa));
        definir("CHAVELCTOCTB", Variant(ProximaChaveLctoCtb(con, e.empresa)));
        definir("CODIGOESTAB", Variant(e.estab));
        definir("CONTACTBDEB", Variant(l.recebimento ? e.banco : e.clientes));
        definir("CONTACTBCRED", Variant(l.recebimento ? e.clientes : e.vendas));
        definir("CODIGOHISTCTB", Variant(historico));
        definir("VALORLCTOCTB", Variant(fw::Decimal::Parse(l.valor)));
        definir("DATALCTOCTB", Variant(e.inicio.AddDias(l.dia - 1)));
        definir("TIPOLANCAMENTO", Variant("LN"));
        definir("COMPLHIST", Variant(l.complemento));
        definir("TRANSCTB", Variant(fw::PegarProximaTransacao(con, e.empresa)));
        ds.Post();
        dm.Provider().ApplyUpdates(ds, 0);
    }
    ds.EmptyDataSet();
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagDemoConcilClienteFornec);
}

void PreencherDemoConcilClienteFornec(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto historicos = fw::ExecutarSQL(con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB");
    if (historicos->RecordCount() == 0 || historicos->Valor(0, 0).IsNull()) return;
    const auto historico = historicos->Valor(0, 0).AsInt64();
    // Companies with the demo bank account whose customer items are not there yet.
    const auto empresas = fw::ExecutarSQL(con,
                                          "SELECT B.CODIGOEMPRESA, B.CODIGOESTAB, C.DATAINICIALEXERC, "
                                          "B.CONTACTB FROM BANCOCONTA B JOIN CFGEMPRESACTB C "
                                          "ON C.CODIGOEMPRESA = B.CODIGOEMPRESA WHERE NOT EXISTS (SELECT 1 "
                                          "FROM LCTOCTB L WHERE L.CODIGOEMPRESA = "
                                          "B.CODIGOEMPRESA AND L.COMPLHIST = :c) ORDER BY B.CODIGOEMPRESA",
                                          {Variant(kLctosDemoConcilClienteFornec[0].complemento)});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    int feitas = 0;
    fw::Transacao transacao(con);
    std::optional<int> anterior;
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        if (anterior == empresa) continue;
        anterior = empresa;
        const auto clientes = fw::demo::ContaAnaliticaDemo(con, empresa, "Clientes Diversos");
        const auto vendas = fw::demo::ContaAnaliticaDemo(con, empresa, "Venda de Mercadorias");
        if (!clientes || !vendas) continue;
        const auto inicio =
            empresas->Valor(i, 2).IsNull() ? fw::Data(2026, 1, 1) : empresas->Valor(i, 2).AsData();
        ConfigurarDemoConcilClienteFornec(con, historico);
        LancarDemoConcilClienteFornec(sessao,
                                      {.empresa = empresa,
                                       .estab = empresas->Valor(i, 1).AsInt(),
                                       .inicio = inicio.PrimeiroDiaMes(),
                                       .clientes = *clientes,
                                       .vendas = *vendas,
                                       .banco = empresas->Valor(i, 3).AsInt64()},
                                      historico);
        ++feitas;
    }
    transacao.Confirmar();
    saida << fmt::format("  faturas e recebimentos de clientes em {} empresas\n", feitas);
}

} // namespace

static const fw::RegistrarDemo demoConcilClienteFornec{"Conciliação de clientes e fornecedores", 330,
                                                       &PreencherDemoConcilClienteFornec};

} // namespace vorn::demo
