/*
 * Lists statement structures fetched through a client in an editable grid and imports the ticked
 * ones as new plans. Running the process fills the grid; saving walks its rows, turns the JSON of
 * each accepted structure into SQL commands under a new plan code, and then executes them all in
 * one transaction. Collecting first keeps the questions to the user and the cancel check outside
 * that transaction. The grid links both steps: the JSON loaded into DADOS is what the import
 * parses later.
 */
#include "core/statements/plans/VornDPImportarDRE_U.h"

#include "core/statements/plans/ImportacaoEstruturaDRE.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/net/TnClienteEstruturasDRE.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPImportarDRE = "TVornDPImportarDRE";
constexpr const char* kGradeDPImportarDRE = "cdsEstruturas";
constexpr const char* kAcaoGravarDPImportarDRE = "actGravar";
// Plan codes the plan screen accepts.
constexpr std::int64_t kMaiorPlanoDPImportarDRE = 9999;

// The order of the four fields matters: CarregarLista fills each row by position, so moving a
// field here means moving its index there.
const fw::DeclaracaoProcesso kDeclDPImportarDRE{
    .caption = "Importar DRE",
    .itens = {{.alias = "pTeveAlteracao",
               .tipo = fw::TipoItemParam::Texto,
               .padrao = "1",
               .visivel = false,
               .salvar = false}},
    .resultados = {{.nome = kGradeDPImportarDRE,
                    .campos = {{.nome = "SELECIONADO", .dicionario = "DICSELECIONADO"},
                               {.nome = "CODIGO", .tipo = fw::TipoCampo::Smallint, .caption = "Código"},
                               {.nome = "DESCRICAO",
                                .tipo = fw::TipoCampo::String,
                                .tamanho = 50,
                                .caption = "Descrição"},
                               {.nome = "DADOS", .tipo = fw::TipoCampo::Memo, .caption = "Dados"}},
                    .totaisGrade = false,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = kAcaoGravarDPImportarDRE}}},
    .menus = {{.categoria = "01 Cadastros\\100 Gerais",
               .caption = "Importar Estruturas DRE",
               .ordem = 30,
               .controlaDireito = false,
               .atalho = "Ctrl+Shift+M"}},
};

// An empty mark counts as not selected, and the null test comes first so that the value is read
// only when there is one.
bool SelecionadaDPImportarDRE(const fw::TnClientDataSet& ds) {
    const auto& campo = ds.FieldByName("SELECIONADO");
    return !campo.IsNull() && campo.AsInteger() == 1;
}

// Whether a structure imported before may be imported again as a further plan.
bool AceitaEstruturaDPImportarDRE(fw::Sessao& sessao, const fw::TnClientDataSet& ds) {
    const auto codigo = ds.FieldByName("CODIGO").Value();
    if (!sessao.SQL().PegarTemRegistro("CFGDRE", "CODIGODRE", "CODIGOSELVON = :pCodigo", {codigo}))
        return true;
    // The answer is the index of the button, so 0 is "Sim"; any other result leaves the structure
    // out.
    return fw::nMessageDlg(fmt::format("A DRE {} já foi importada deseja reimportar em um novo código?",
                                       ds.FieldByName("DESCRICAO").AsString()),
                           fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ReimportarDRE") == 0;
}

} // namespace

TVornDPImportarDRE::TVornDPImportarDRE(fw::Sessao& s) : TnDMPowerParamcxGrid(s, kDeclDPImportarDRE) {}

std::string TVornDPImportarDRE::GetFormClass() const {
    return "TnFrmPowerParamCxGrid";
}

void TVornDPImportarDRE::DepoisConfigurar() {
    TnDMPowerParamcxGrid::DepoisConfigurar();
    // The grid is opened for editing as a whole and the other fields are locked again below, which
    // leaves the selection mark as the only one the user can change.
    SetDBGridReadOnly(false);
    auto& grade = Resultado(kGradeDPImportarDRE);
    for (const char* campo : {"CODIGO", "DESCRICAO", "DADOS"})
        grade.FieldByName(campo).SetReadOnly(true);
    for (const char* campo : {"CODIGO", "DADOS"})
        grade.FieldByName(campo).SetVisible(false);
    AddAction(kAcaoGravarDPImportarDRE, "Salvar", [this](fw::TnAction&) { ImportarSelecionadas(); });
    // The standard save and cancel actions may be absent, hence the pointer tests. Save runs the
    // same import as the process's own action, and cancel runs the process again in place of its
    // usual handler.
    if (auto* salvar = FindAction("ActSalvarProcesso"))
        salvar->SetOnExecute([this](fw::TnAction&) { ImportarSelecionadas(); });
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) { Executar(); });
}

void TVornDPImportarDRE::ExecutarProcesso() {
    if (Cancelado()) {
        Resultado(kGradeDPImportarDRE).EmptyDataSet();
        return;
    }
    CarregarLista();
}

void TVornDPImportarDRE::CarregarLista() {
    auto& grade = Resultado(kGradeDPImportarDRE);
    grade.EmptyDataSet();
    Progresso().Texto("Inicializando busca das informações do Selvon! Aguarde...");
    const auto estruturas = fw::TnClienteEstruturasDRE(GetSessao().Config()).Listar();
    // Code, description and data are read-only to the user: loaded as a whole, in the declared order.
    grade.AcrescentarLinhas(estruturas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        // Rows start unticked, so nothing is imported without a choice by the user.
        v[0] = fw::Variant(0);
        v[1] = fw::Variant(static_cast<long long>(estruturas[i].codigo));
        v[2] = fw::Variant(estruturas[i].descricao);
        v[3] = fw::Variant(estruturas[i].dados);
    });
    grade.First();
}

int TVornDPImportarDRE::ImportarSelecionadas() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& grade = Resultado(kGradeDPImportarDRE);
    // A row still being edited is posted first, so that a mark just set in it counts in the loop.
    if (grade.EmEdicao()) grade.Post();
    std::vector<ComandoImportacaoDRE> comandos;
    int importadas = 0;
    bool cancelado = false;
    // The next code is read once and then counted up in memory, because no plan is inserted until
    // the loop has ended. With 12 as the next code, two accepted structures get 12 and 13.
    std::int64_t codigo = sessao.SQL().PegarProximoCodigo("CFGDRE", "CODIGODRE");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (Cancelado()) {
            cancelado = true;
            break;
        }
        Progresso().Texto("Preparando SQLs de inserção! Aguarde...");
        // The mark is tested first, so the question about importing again appears only for ticked
        // rows.
        if (!SelecionadaDPImportarDRE(grade) || !AceitaEstruturaDPImportarDRE(sessao, grade)) continue;
        const auto estrutura =
            nlohmann::ordered_json::parse(grade.FieldByName("DADOS").AsString(), nullptr, false);
        // The parser is told not to throw, so unreadable JSON gives a discarded value; the row is
        // skipped and uses up no code.
        if (estrutura.is_discarded()) continue;
        // Raised before any command is executed: with 9998 as the next code, a third structure
        // would need 10000, and the first two are not inserted either.
        if (codigo > kMaiorPlanoDPImportarDRE)
            throw fw::ENError(
                fmt::format("Não há código livre para a demonstração {}: os códigos vão até {}.",
                            grade.FieldByName("DESCRICAO").AsString(), kMaiorPlanoDPImportarDRE));
        for (auto& c : ComandosEstruturaDRE(estrutura, codigo))
            comandos.push_back(std::move(c));
        ++codigo;
        ++importadas;
    }
    // Cancelling midway drops the commands gathered so far, so an import is carried out for all
    // accepted rows or for none.
    if (!cancelado) {
        fw::Transacao transacao(con);
        for (const auto& c : comandos)
            con.ExecuteDirect(c.sql, c.valores);
        transacao.Confirmar();
    }
    // The list is loaded anew after an import and after a cancel, which also clears the marks.
    CarregarLista();
    return cancelado ? 0 : importadas;
}

static const fw::RegistrarClasse<TVornDPImportarDRE> regDPImportarDRE{
    kClasseDPImportarDRE, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPImportarDRE, kClasseDPImportarDRE)};

} // namespace vorn
