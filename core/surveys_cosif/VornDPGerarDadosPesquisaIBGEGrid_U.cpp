#include "core/surveys_cosif/VornDPGerarDadosPesquisaIBGEGrid_U.h"

#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;

constexpr const char* kClasseDPGerarDadosPesquisaIBGEGrid = "TVornDPGerarDadosPesquisaIBGEGrid";
constexpr const char* kNaoSalvoPesquisaIBGEGrid =
    "Foram informados valores na coluna \"Valor Ajustado\". Necessário salvar o formulário para avançar.";

const fw::DeclaracaoProcesso kDeclDPGerarDadosPesquisaIBGEGrid{
    .caption = "Valores",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false, .salvar = false},
              {.alias = "pTeveAlteracao",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .visivel = false,
               .salvar = false}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
                     {.nome = "CODIGOCOLUNAIBGE",
                      .tipo = TipoCampo::String,
                      .tamanho = 20,
                      .caption = "Variável IBGE"},
                     {.nome = "DESCRICAOCOLUNAIBGE",
                      .tipo = TipoCampo::String,
                      .tamanho = 1000,
                      .caption = "Descrição IBGE"},
                     {.nome = "TOPICO", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Tópico"},
                     fw::CampoValorResultado("VALORFORMULA", "Valor Calculado"),
                     fw::CampoValorResultado("VALORAJUSTADO", "Valor Ajustado"),
                     {.nome = "TIPOPESQUISA", .tipo = TipoCampo::Smallint, .caption = "Tipo Pesquisa"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso"}}},
    .menus = {{.categoria = "05 Utilitários",
               .caption = "Gerar Arquivo Pesquisa Comércio IBGE - Grid",
               .ordem = 16,
               .controlaDireito = false,
               .classeAreaTrabalho = "TVornDPWizardGerarDadosPesquisaIBGE"}},
};

void MarcarAlteracoesPesquisaIBGEGrid(fw::TnDMPowerParam& dm, fw::TnClientDataSet& grade, bool marcar) {
    if (!marcar) {
        grade.SetEvento(fw::Evento::BeforePost, nullptr);
        return;
    }
    grade.SetEvento(fw::Evento::BeforePost,
                    [&dm](fw::TnClientDataSet&) { dm.Param("pTeveAlteracao").SetValue("1"); });
}

// Only the adjusted value is typed by the user.
void TravarCamposPesquisaIBGEGrid(fw::TnClientDataSet& grade, bool travar) {
    for (const char* campo : {"CODIGOEMPRESA", "CODIGOCOLUNAIBGE", "DESCRICAOCOLUNAIBGE", "TOPICO",
                              "VALORFORMULA", "TIPOPESQUISA"})
        grade.FieldByName(campo).SetReadOnly(travar);
}

fw::Variant InteiroPesquisaIBGEGrid(const fw::Variant& v) {
    return v.IsNull() ? v : fw::Variant(fw::TruncateValor(v.AsDecimal(), 0));
}

} // namespace

TVornDPGerarDadosPesquisaIBGEGrid::TVornDPGerarDadosPesquisaIBGEGrid(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarDadosPesquisaIBGEGrid) {}

void TVornDPGerarDadosPesquisaIBGEGrid::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The panel's run action saves the adjusted values: the step computes nothing of its own.
    if (auto* salvar = FindAction("ActSalvarProcesso")) {
        salvar->SetCaption("Salvar");
        salvar->SetOnExecute([this](fw::TnAction&) { SalvarValoresAjustados(); });
    }
    auto& grade = Resultado("nClientDataSet");
    for (const char* campo : {"CODIGOEMPRESA", "TIPOPESQUISA"})
        grade.FieldByName(campo).SetVisible(false);
    for (const char* campo : {"CODIGOEMPRESA", "CODIGOCOLUNAIBGE", "DESCRICAOCOLUNAIBGE", "TOPICO",
                              "VALORFORMULA", "TIPOPESQUISA"})
        grade.FieldByName(campo).SetReadOnly(true);
    MarcarAlteracoesPesquisaIBGEGrid(*this, grade, true);
}

void TVornDPGerarDadosPesquisaIBGEGrid::Show() {
    CarregarGrade();
}

// A value of 0 or less is shown and kept: the user may mean it.
void TVornDPGerarDadosPesquisaIBGEGrid::CarregarGrade(std::string empresa) {
    if (empresa.empty() && FWizardControl) empresa = FWizardControl->GetParametro("pCodigoEmpresa");
    if (empresa.empty()) empresa = Param("pCodigoEmpresa").GetAsString();
    const auto codigo = fw::InteiroOuZero(empresa);
    GetSessao().ExigirEmpresa(codigo);
    Param("pCodigoEmpresa").SetValue(std::to_string(codigo));
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT R.CODIGOEMPRESA, R.CODIGOCOLUNAIBGE, C.DESCRICAOCOLUNAIBGE, C.TOPICO, R.VALORFORMULA, "
        "R.VALORAJUSTADO, C.TIPOPESQUISA FROM RESULTPESQIBGETEMP R JOIN CONFIGIBGECOLUNAS C ON "
        "R.CODIGOCOLUNAIBGE = C.CODIGOCOLUNAIBGE AND R.TIPOPESQUISA = C.TIPOPESQUISA WHERE R.CODIGOEMPRESA = "
        ":pEmpresa ORDER BY R.CODIGOCOLUNAIBGE",
        {fw::Variant(codigo)});
    auto& grade = Resultado("nClientDataSet");
    MarcarAlteracoesPesquisaIBGEGrid(*this, grade, false);
    grade.EmptyDataSet();
    TravarCamposPesquisaIBGEGrid(grade, false);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        if (!TVornPesquisaIBGEFuncoes::AceitaVariavel(rs->Valor(i, 1).AsString(), rs->Valor(i, 6).AsInt()))
            continue;
        grade.Append();
        for (std::size_t c = 0; c < 4; ++c)
            grade.Fields()[c].SetValue(rs->Valor(i, c));
        grade.FieldByName("VALORFORMULA").SetValue(InteiroPesquisaIBGEGrid(rs->Valor(i, 4)));
        grade.FieldByName("VALORAJUSTADO").SetValue(InteiroPesquisaIBGEGrid(rs->Valor(i, 5)));
        grade.FieldByName("TIPOPESQUISA").SetValue(rs->Valor(i, 6));
        grade.Post();
    }
    grade.MergeChangeLog();
    TravarCamposPesquisaIBGEGrid(grade, true);
    grade.First();
    MarcarAlteracoesPesquisaIBGEGrid(*this, grade, true);
    Param("pTeveAlteracao").SetValue("0");
}

void TVornDPGerarDadosPesquisaIBGEGrid::SalvarValoresAjustados() {
    auto& grade = Resultado("nClientDataSet");
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    auto& con = GetSessao().GetConexao();
    {
        fw::Transacao transacao(con);
        for (grade.First(); !grade.Eof(); grade.Next()) {
            GetSessao().ExigirEmpresa(grade.FieldByName("CODIGOEMPRESA").AsInt64());
            con.ExecuteDirect("UPDATE RESULTPESQIBGETEMP SET VALORAJUSTADO = :pValor WHERE CODIGOEMPRESA = "
                              ":pEmpresa AND CODIGOCOLUNAIBGE = :pColuna AND TIPOPESQUISA = :pTipo",
                              {InteiroPesquisaIBGEGrid(grade.FieldByName("VALORAJUSTADO").Value()),
                               grade.FieldByName("CODIGOEMPRESA").Value(),
                               grade.FieldByName("CODIGOCOLUNAIBGE").Value(),
                               grade.FieldByName("TIPOPESQUISA").Value()});
        }
        transacao.Confirmar();
    }
    grade.MergeChangeLog();
    grade.First();
    Param("pTeveAlteracao").SetValue("0");
    Msg(fw::TipoMensagem::Informacao,
        "Para as variáveis onde houver valor nas colunas \"Valor Calculado\" e \"Valor Ajustado\" apenas "
        "serão "
        "considerados para a geração do arquivo o valor da coluna \"Valor Ajustado\".");
}

void TVornDPGerarDadosPesquisaIBGEGrid::DoNextItem() {
    if (Param("pTeveAlteracao").GetAsString() == "1") throw fw::ENError(kNaoSalvoPesquisaIBGEGrid);
}

static const fw::RegistrarClasse<TVornDPGerarDadosPesquisaIBGEGrid> regDPGerarDadosPesquisaIBGEGrid{
    kClasseDPGerarDadosPesquisaIBGEGrid, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarDadosPesquisaIBGEGrid, kClasseDPGerarDadosPesquisaIBGEGrid)};

} // namespace vorn
