// The demonstration's data for the older bank screens: on each company's demo bank account, in the third
// month of the fiscal year, a cash deposit whose entry has the line's date, value and document number (the
// automatic matching pairs them) and a transfer received booked the day before it arrived (left for the
// manual reconciliation, which offers the entry by value), and a package fee without an entry, which the
// account's bank-description rule turns into one on "Gerar Lançamentos Contábeis". Lines go through their
// register and entries through the entry module, so the data passes the rules typed data does.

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
#include <string>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

constexpr const char* kTagDemoConcBancAntiga = "DemoConcBancAntiga";

// A received amount: its statement line on the day, its entry some days before (0: the same day).
struct MovimentoDemoConcBancAntiga {
    int dia;
    int diasAntes;
    const char* valor;
    const char* descricao;
    const char* documento;
    int natureza = 1;
};

const std::vector<MovimentoDemoConcBancAntiga> kMovimentosDemoConcBancAntiga{
    {4, 0, "780.00", "DEPOSITO EM DINHEIRO", "DEP304"},
    {12, 1, "2150.00", "TED RECEBIDA CLIENTE", "TED312"},
};

// Lines without an entry: the rule "Tarifa Pacote Servicos" of the demo bank account proposes theirs.
const std::vector<MovimentoDemoConcBancAntiga> kTarifasDemoConcBancAntiga{
    {20, 0, "45.90", "TARIFA PACOTE SERVICOS", "TAR320", -1},
};

struct ContaDemoConcBancAntiga {
    int empresa;
    int estab;
    std::int64_t banco;
    std::int64_t clientes;
    fw::Data mes;
};

void GravarLinhaDemoConcBancAntiga(const ContaDemoConcBancAntiga& c, const MovimentoDemoConcBancAntiga& m) {
    auto dono = fw::CriarDMNovo("TVornDMConcBancLcto");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    auto& cds = dm.CDS();
    cds.Append();
    for (const auto& [nome, v] :
         std::vector<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", Variant(c.empresa)},
                                                      {"CODIGOESTAB", Variant(c.estab)},
                                                      {"CONTACTB", Variant(c.banco)},
                                                      {"DATALCTOBANC", Variant(c.mes.AddDias(m.dia - 1))},
                                                      {"NATURLCTO", Variant(m.natureza)},
                                                      {"VALORLCTO", Variant(fw::Decimal::Parse(m.valor))},
                                                      {"NUMERODCTO", Variant(m.documento)},
                                                      {"DESCRBANCO", Variant(m.descricao)}})
        cds.FieldByName(nome).SetValue(v);
    cds.Post();
    dm.Salvar();
}

// The entries of the received amounts, bank against customers, with the history the matching checks.
void LancarDemoConcBancAntiga(fw::Sessao& sessao, const ContaDemoConcBancAntiga& c) {
    auto& con = sessao.GetConexao();
    auto& dm = PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), kTagDemoConcBancAntiga);
    auto& ds = dm.CDS();
    for (const auto& m : kMovimentosDemoConcBancAntiga) {
        ds.Append();
        const auto definir = [&ds](const char* campo, const Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOEMPRESA", Variant(c.empresa));
        definir("CHAVELCTOCTB", Variant(ProximaChaveLctoCtb(con, c.empresa)));
        definir("CODIGOESTAB", Variant(c.estab));
        definir("CONTACTBDEB", Variant(c.banco));
        definir("CONTACTBCRED", Variant(c.clientes));
        definir("CODIGOHISTCTB", Variant(1));
        definir("VALORLCTOCTB", Variant(fw::Decimal::Parse(m.valor)));
        definir("DATALCTOCTB", Variant(c.mes.AddDias(m.dia - 1 - m.diasAntes)));
        definir("TIPOLANCAMENTO", Variant("LN"));
        definir("COMPLHIST", Variant(std::string(m.descricao) + " " + m.documento));
        definir("TRANSCTB", Variant(fw::PegarProximaTransacao(con, c.empresa)));
        ds.Post();
        dm.Provider().ApplyUpdates(ds, 0);
    }
    ds.EmptyDataSet();
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagDemoConcBancAntiga);
}

void PreencherDemoConcBancAntiga(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // The matching compares what the reconciliation history asks for; without it there is nothing to pair.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM CONCBANCDEF WHERE CODIGOHISTCTB = 1")->RecordCount() == 0) return;
    const auto contas =
        fw::ExecutarSQL(con,
                        "SELECT B.CODIGOEMPRESA, B.CODIGOESTAB, B.CONTACTB, S.DATASALDO FROM "
                        "BANCOCONTA B JOIN BANCOCONTASALDO S ON S.CODIGOCONTABANCARIA = "
                        "B.CODIGOCONTABANCARIA WHERE NOT EXISTS (SELECT 1 FROM CONCBANCLCTO L "
                        "WHERE L.CODIGOEMPRESA = B.CODIGOEMPRESA AND L.CONTACTB = B.CONTACTB "
                        "AND L.NUMERODCTO = :doc) ORDER BY B.CODIGOEMPRESA",
                        {Variant(kMovimentosDemoConcBancAntiga[0].documento)});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    int feitas = 0;
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
        const int empresa = contas->Valor(i, 0).AsInt();
        const auto clientes = fw::demo::ContaAnaliticaDemo(con, empresa, "Clientes Diversos");
        if (!clientes) continue;
        const ContaDemoConcBancAntiga c{empresa, contas->Valor(i, 1).AsInt(), contas->Valor(i, 2).AsInt64(),
                                        *clientes, contas->Valor(i, 3).AsData().IncMonth(2).PrimeiroDiaMes()};
        sessao.Selecao().SetParam("CodigoEmpresa", c.empresa);
        sessao.Selecao().SetParam("CodigoEstab", c.estab);
        LancarDemoConcBancAntiga(sessao, c);
        for (const auto* movimentos : {&kMovimentosDemoConcBancAntiga, &kTarifasDemoConcBancAntiga})
            for (const auto& m : *movimentos)
                GravarLinhaDemoConcBancAntiga(c, m);
        ++feitas;
    }
    transacao.Confirmar();
    saida << fmt::format("  depósitos, transferências e tarifas a conciliar em {} contas bancárias\n",
                         feitas);
}

} // namespace

static const fw::RegistrarDemo demoConcBancAntiga{"Conciliação bancária pelas telas antigas", 340,
                                                  &PreencherDemoConcBancAntiga};

} // namespace vorn::demo
