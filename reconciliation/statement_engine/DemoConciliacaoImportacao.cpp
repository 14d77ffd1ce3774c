// The demonstration's reconciliation settings: the bank-fee history as a reconciliation history, and an
// import configuration for every company with a bank-account link, posted through the registers.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <ostream>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

// Stores one record through a newly created module of the given class. The cast to a reference
// throws std::bad_cast when the class is not a client data set module, and dono must outlive dm,
// which only refers to it.
void GravarDemoConciliacaoImportacao(const char* classe,
                                     const std::vector<std::pair<const char*, Variant>>& campos) {
    auto dono = fw::CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    for (const auto& [nome, valor] : campos)
        dm.CDS().FieldByName(nome).SetValue(valor);
    dm.CDS().Post();
    dm.Salvar();
}

void PreencherDemoConciliacaoImportacao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    // DISTINCT gives a company with several bank accounts one row, hence one configuration.
    // Companies already configured are left out, so a repeated run adds nothing for them.
    const auto empresas = fw::ExecutarSQL(
        con, "SELECT DISTINCT B.CODIGOEMPRESA FROM BANCOCONTA B WHERE NOT EXISTS (SELECT 1 FROM "
             "CFGCONCILIACAOBANCARIA C WHERE C.CODIGOEMPRESA = B.CODIGOEMPRESA) ORDER BY B.CODIGOEMPRESA");
    if (empresas->RecordCount() == 0) return;
    // The histories' screen shows the selected company's bank descriptions as its detail.
    sessao.Selecao().SetParam("CodigoEmpresa", empresas->Valor(0, 0));
    fw::Transacao transacao(con);
    // The definition needs history 1 to exist and is written once, while none refers to that
    // history yet. It is shared by the companies, so it stays outside the loop.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")->RecordCount() > 0 &&
        fw::ExecutarSQL(con, "SELECT 1 FROM CONCBANCDEF WHERE CODIGOHISTCTB = 1")->RecordCount() == 0)
        GravarDemoConciliacaoImportacao("TVornDMConcBancDef",
                                        {{"CODIGOHISTCTB", Variant(1)}, {"CAMPOEXTRATO", Variant("1;2")}});
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        // The fields below do not name the company; the selection states it, so it has to change
        // before each module is created.
        sessao.Selecao().SetParam("CodigoEmpresa", empresas->Valor(i, 0));
        GravarDemoConciliacaoImportacao("TVornDMCfgConciliacaoBancaria",
                                        {{"GERARLCTOAUTO", Variant("1")},
                                         {"GERARAPENASLCTOCOMRELAC", Variant("1")},
                                         {"CONCBANCAUTO", Variant("1")},
                                         {"DESCRICAOBANCARIA", Variant(1)}});
    }
    // One confirmation covers the history definition and the configurations; an exception earlier
    // on never reaches it.
    transacao.Confirmar();
    saida << fmt::format("  configurações de importação de extrato em {} empresas\n",
                         empresas->RecordCount());
}

} // namespace

static const fw::RegistrarDemo demoConciliacaoImportacao{"Configurações de importação de extrato", 310,
                                                         &PreencherDemoConciliacaoImportacao};

} // namespace vorn::demo
