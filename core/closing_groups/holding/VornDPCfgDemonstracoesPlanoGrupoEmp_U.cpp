/*
 * Loads the accounts of a group chart into an editable grid, each with the statement line it is
 * tied to, and writes the ties back as a full replacement. ValidarDado turns the panel into
 * FConfig; CarregarDemonstracoes fills the grid from it and keeps a copy in carregado_. An edited
 * row passes ChecarLinhaEditada, which sets the change mark that actGravarExecute needs before it
 * calls GravarDemonstracoes. The save reads the panel again and goes on only while it still equals
 * carregado_, so a query for the same chart and statement must come first.
 */
#include "core/closing_groups/holding/VornDPCfgDemonstracoesPlanoGrupoEmp_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <set>

namespace vorn {
namespace {

constexpr const char* kClasseDPCfgDemonstracoesPlanoGrupoEmp = "TVornDPCfgDemonstracoesPlanoGrupoEmp";

// A function-local static is built on the first call, so the registration at the end can use it
// during static initialization, whatever the order of the other statics.
const fw::DeclaracaoProcesso& DeclaracaoDPCfgDemonstracoesPlanoGrupoEmp() {
    using fw::TipoCampo;
    static const fw::DeclaracaoProcesso decl{
        .caption = "Configurar Demonstrações",
        .itens = {{.alias = "pPlanoGrupoEmp", .dicionario = "CODIGOPLANOGRUPOEMP", .requerido = true},
                  {.alias = "pTipoDemonstracao",
                   .caption = "Demonstração",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "1",
                   .requerido = true,
                   .listaValores = "DRE=1;DFCD=2;DFCI=3"}},
        .resultados =
            {{.nome = "cdsDemonstracao",
              .campos =
                  {{.nome = "CODIGOPLANOGRUPOEMP", .tipo = TipoCampo::Smallint, .caption = "Plano"},
                   {.nome = "GrupoEmpConta", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                   {.nome = "GrupoEmpTipoConta", .tipo = TipoCampo::Smallint, .caption = "S/A"},
                   {.nome = "GrupoEmpDescricao",
                    .tipo = TipoCampo::String,
                    .tamanho = 85,
                    .caption = "Descrição"},
                   {.nome = "DemonstracaoCodigo", .tipo = TipoCampo::Smallint, .caption = "Demonstração"},
                   {.nome = "DemonstracaoConta", .caption = "Conta Demonstração", .dicionario = "CONTADRE"}},
              .totaisGrade = false,
              .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                            .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\01 Cadastros",
                   .caption = "Configurar Demonstrações",
                   .ordem = 25,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional",
                   .classeWizard = "TVornDPWizardGrupoEmpHolding"}}};
    return decl;
}

// Reads the whole trimmed text as an int, or gives 0: " 12 " gives 12, while "", "12x" and a
// number too large for int give 0. Comparing fim with the end is what refuses "12x", since
// from_chars stops at the x without an error.
int InteiroCfgDemonstracoes(const std::string& texto) {
    const auto t = fw::Trim(texto);
    int valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return erro == std::errc{} && fim == t.data() + t.size() ? valor : 0;
}

// Null reads as 0, which GravarDemonstracoes takes as "no line" and skips.
std::int64_t LinhaCfgDemonstracoes(const fw::TnClientDataSet& ds) {
    const auto& campo = ds.FieldByName("DemonstracaoConta");
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

std::string_view SiglaDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo) {
    switch (tipo) {
    case TTipoDemonstracaoGrupo::DRE:
        return "DRE";
    case TTipoDemonstracaoGrupo::DFCD:
        return "DFCD";
    default:
        return "DFCI";
    }
}

std::string_view DescricaoDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo) {
    switch (tipo) {
    case TTipoDemonstracaoGrupo::DRE:
        return "Demonstração do Resultado do Exercício";
    case TTipoDemonstracaoGrupo::DFCD:
        return "Demonstração do Fluxo de Caixa Direto";
    default:
        return "Demonstração do Fluxo de Caixa Indireto";
    }
}

// The result is joined into SQL text, because a column name cannot be a bound parameter. It must
// stay one of these literals and not come from typed text.
std::string_view ColunaDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo) {
    switch (tipo) {
    case TTipoDemonstracaoGrupo::DRE:
        return "CODIGODRE";
    case TTipoDemonstracaoGrupo::DFCD:
        return "CODIGODFCD";
    default:
        return "CODIGODFCI";
    }
}

TVornDPCfgDemonstracoesPlanoGrupoEmp::TVornDPCfgDemonstracoesPlanoGrupoEmp(fw::Sessao& s)
    : TnDMPowerParamTab(s, DeclaracaoDPCfgDemonstracoesPlanoGrupoEmp()) {
    CriarTab("tabDemonstracoes", "Demonstrações");
    SetActionGravar(true);
    auto& ds = CdsDemonstracao();
    // The statement code is hidden rather than dropped, because ChecarLinhaEditada and the save
    // read it from the row.
    for (auto& campo : ds.Fields()) {
        const auto& nome = campo.Nome();
        campo.SetReadOnly(nome != "DemonstracaoConta");
        campo.SetVisible(nome != "CODIGOPLANOGRUPOEMP" && nome != "DemonstracaoCodigo");
    }
    ds.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& d) { ChecarLinhaEditada(d); });
    ds.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
}

void TVornDPCfgDemonstracoesPlanoGrupoEmp::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FConfig.PlanoGrupoEmpresa = InteiroCfgDemonstracoes(Param("pPlanoGrupoEmp").GetAsString());
    const int tipo = InteiroCfgDemonstracoes(Param("pTipoDemonstracao").GetAsString());
    // 1 gives DRE and 2 gives DFCD; 3 and whatever else, including the 0 of unreadable text, gives
    // DFCI.
    FConfig.TipoDemonstracao = tipo == 1   ? TTipoDemonstracaoGrupo::DRE
                               : tipo == 2 ? TTipoDemonstracaoGrupo::DFCD
                                           : TTipoDemonstracaoGrupo::DFCI;
}

void TVornDPCfgDemonstracoesPlanoGrupoEmp::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarDemonstracoes();
}

void TVornDPCfgDemonstracoesPlanoGrupoEmp::CarregarDemonstracoes() {
    auto& ds = CdsDemonstracao();
    ds.LimparCDS();
    // Emptied before the checks below can throw, so that after a refused load GravarDemonstracoes
    // finds no loaded configuration and does not write.
    carregado_.reset();
    SetTemAlteracao(false);
    const auto coluna = std::string(ColunaDemonstracaoGrupo(FConfig.TipoDemonstracao));
    auto& sql = GetSessao().SQL();
    const fw::Variant plano(FConfig.PlanoGrupoEmpresa);
    // The chosen column must name a statement plan for this chart. With a null there, the join on
    // D.CODIGODEMONSTRACAO below would match nothing and the rows would carry no statement code.
    if (!sql.PegarTemRegistro("PLANOGRUPOEMPRESACFG", "CODIGOPLANOGRUPOEMP",
                              "CODIGOPLANOGRUPOEMP = :pPlano AND " + coluna + " IS NOT NULL", {plano}))
        throw fw::ENError("O código da demonstração " +
                          std::string(SiglaDemonstracaoGrupo(FConfig.TipoDemonstracao)) +
                          ", não foi configurado no plano do grupo de empresas: " +
                          std::to_string(FConfig.PlanoGrupoEmpresa));
    // The left join keeps accounts that have no line yet, with CONTADEMONSTRACAO null. The loop
    // reads the columns by position, 0 to 6, so a change to the select list must be carried over
    // to the l[...] indexes.
    const auto contas = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT C.CODIGOPLANOGRUPOEMP, C.CODIGOCONTAGRUPOEMP, C.CLASSIFCONTA, C.DESCRCONTA, C.TIPOCONTA, F." +
            coluna +
            " AS CODIGODEMONSTRACAO, D.CONTADEMONSTRACAO FROM PLANOGRUPOEMPRESACONTAS C JOIN "
            "PLANOGRUPOEMPRESACFG F ON "
            "F.CODIGOPLANOGRUPOEMP = C.CODIGOPLANOGRUPOEMP LEFT JOIN GRUPOEMPCFGDEMONSTRACOES D ON "
            "D.CODIGOPLANOGRUPOEMP = C.CODIGOPLANOGRUPOEMP AND D.CODIGOCONTAGRUPOEMP = C.CODIGOCONTAGRUPOEMP "
            "AND "
            "D.CODIGODEMONSTRACAO = F." +
            coluna + " WHERE C.CODIGOPLANOGRUPOEMP = :pPlano ORDER BY C.CLASSIFCONTA",
        {plano});
    // While this is set, ChecarLinhaEditada returns at once for the rows posted here. Both ways
    // out must clear it and enable the controls again: left set, it would let later edits through
    // unchecked and unmarked.
    carregando_ = true;
    ds.DisableControls();
    try {
        for (const auto& l : contas->Linhas()) {
            ds.Append();
            fw::GravarAutomatico(ds.FieldByName("CODIGOPLANOGRUPOEMP"), l[0]);
            fw::GravarAutomatico(ds.FieldByName("GrupoEmpConta"), l[1]);
            fw::GravarAutomatico(ds.FieldByName("GrupoEmpTipoConta"), l[4]);
            fw::GravarAutomatico(ds.FieldByName("GrupoEmpDescricao"),
                                 fw::Variant(l[2].AsString() + "    " + l[3].AsString()));
            fw::GravarAutomatico(ds.FieldByName("DemonstracaoCodigo"), l[5]);
            fw::GravarAutomatico(ds.FieldByName("DemonstracaoConta"), l[6]);
            ds.Post();
        }
        // The loaded rows are the base an edit is compared with.
        ds.MergeChangeLog();
        ds.First();
    } catch (...) {
        carregando_ = false;
        ds.EnableControls();
        throw;
    }
    carregando_ = false;
    ds.EnableControls();
    carregado_ = FConfig;
    codigoCarregado_ = fw::InteiroOuZero(
        sql.PegarValorCampo("PLANOGRUPOEMPRESACFG", coluna, "CODIGOPLANOGRUPOEMP = :pPlano", {plano})
            .AsString());
}

// A line of another statement plan is refused; a changed line marks the screen.
void TVornDPCfgDemonstracoesPlanoGrupoEmp::ChecarLinhaEditada(fw::TnClientDataSet& ds) {
    if (carregando_ || ds.State() != fw::EstadoDataSet::Edit) return;
    // Compares the statement code of the row, not the chosen line; whether that line exists in DRE
    // is checked in GravarDemonstracoes. Cancel comes before the throw so that the refused edit is
    // dropped.
    const auto& codigo = ds.FieldByName("DemonstracaoCodigo");
    if (codigo.IsNull() || codigo.AsInt64() != codigoCarregado_) {
        ds.Cancel();
        throw fw::EnField("DemonstracaoConta",
                          "A conta selecionada deve fazer parte do " +
                              std::string(DescricaoDemonstracaoGrupo(FConfig.TipoDemonstracao)) +
                              " cadastrado no plano de contas!");
    }
    SetTemAlteracao(true);
}

void TVornDPCfgDemonstracoesPlanoGrupoEmp::actGravarExecute() {
    auto& ds = CdsDemonstracao();
    // Posting first runs ChecarLinhaEditada on a row still being edited. Without it that edit
    // might not be marked yet, and the test below could leave without saving.
    if (ds.EmEdicao()) ds.Post();
    if (!pTeveAlteracao()) return;
    GravarDemonstracoes();
    SetTemAlteracao(false);
    TnDMPowerParamTab::actGravarExecute();
}

// The lines must be lines of the plan as stored now; then the plan's configuration of the chart is replaced.
void TVornDPCfgDemonstracoesPlanoGrupoEmp::GravarDemonstracoes() {
    auto& mensagens = GetMsgTreeLista();
    mensagens.Limpar();
    auto& ds = CdsDemonstracao();
    auto& con = GetSessao().GetConexao();
    try {
        // Refreshes FConfig from the panel, which may have changed since the query. The comparison
        // then keeps rows loaded for one statement from being written under another: a grid loaded
        // for DRE is refused once the panel says DFCD.
        ValidarDado();
        if (!carregado_ || !(*carregado_ == FConfig)) throw fw::ENError(kMsgDemonstracoesPainelMudou);
        const auto descricao = std::string(DescricaoDemonstracaoGrupo(FConfig.TipoDemonstracao));
        fw::Transacao transacao(con);
        auto clone = fw::TnClientDataSet::CloneCDS(ds);
        clone->First();
        // The code of the first row serves for the whole save. An empty grid gives null, which
        // equals nothing in SQL, so the select and the delete match no rows and the loop does not
        // run.
        const auto codigo = clone->Eof() ? fw::Variant() : clone->FieldByName("DemonstracaoCodigo").Value();
        std::set<std::int64_t> linhas;
        const auto lidas =
            fw::ExecutarSQL(con, "SELECT CONTADRE FROM DRE WHERE CODIGODRE = :pCodigo", {codigo});
        for (const auto& l : lidas->Linhas())
            linhas.insert(l[0].AsInt64());
        // Deleting first means that an account whose line was cleared simply gets no new row. The
        // lines are checked only afterwards, so a refused line has to leave by the throw, without
        // reaching Confirmar.
        con.ExecuteDirect("DELETE FROM GRUPOEMPCFGDEMONSTRACOES WHERE CODIGOPLANOGRUPOEMP = :pPlano AND "
                          "CODIGODEMONSTRACAO = :pCodigo",
                          {fw::Variant(FConfig.PlanoGrupoEmpresa), codigo});
        auto inserir =
            con.Preparar("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                         "CODIGODEMONSTRACAO, CONTADEMONSTRACAO) VALUES (:pPlano, :pConta, :pCodigo, "
                         ":pLinha)");
        for (; !clone->Eof(); clone->Next()) {
            const auto linha = LinhaCfgDemonstracoes(*clone);
            if (linha == 0) continue;
            if (!linhas.contains(linha))
                throw fw::ENError("A conta selecionada deve fazer parte do " + descricao +
                                  " cadastrado no plano de contas! Conta " +
                                  clone->FieldByName("GrupoEmpConta").AsString());
            inserir->BindTodos({fw::Variant(FConfig.PlanoGrupoEmpresa),
                                clone->FieldByName("GrupoEmpConta").Value(), codigo, fw::Variant(linha)});
            inserir->Executar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The refusals above also land here: they get the same prefix, go into the message tree
        // and leave as ENError, so actGravarExecute stops before it clears the change mark.
        const std::string texto = kMsgDemonstracoesNaoSalvas + std::string(e.what());
        mensagens.AddErro(texto);
        throw fw::ENError(texto);
    }
    mensagens.AddConfirmacao(kMsgDemonstracoesSalvas);
}

static const fw::RegistrarClasse<TVornDPCfgDemonstracoesPlanoGrupoEmp> regDPCfgDemonstracoesPlanoGrupoEmp{
    kClasseDPCfgDemonstracoesPlanoGrupoEmp, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(DeclaracaoDPCfgDemonstracoesPlanoGrupoEmp(), kClasseDPCfgDemonstracoesPlanoGrupoEmp)};

} // namespace vorn
