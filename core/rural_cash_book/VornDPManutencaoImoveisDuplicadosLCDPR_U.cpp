#include "core/rural_cash_book/VornDPManutencaoImoveisDuplicadosLCDPR_U.h"

#include "core/rural_cash_book/AgrupamentoImoveisLCDPR.h"
#include "core/rural_cash_book/ImoveisDuplicadosLCDPR.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <vector>

namespace vorn {
namespace {

fw::CampoResultado TextoImovelDuplicado(const char* nome, int tamanho, const char* caption) {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}
fw::CampoResultado InteiroImovelDuplicado(const char* nome, const char* caption) {
    return {.nome = nome, .tipo = fw::TipoCampo::Integer, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPManutencaoImoveisDuplicadosLCDPR{
    .caption = "Auditoria Manutenção Imóveis Duplicados LCDPR",
    .itens = {{.alias = "pFiltro", .tipo = fw::TipoItemParam::Oculto, .visivel = false, .salvar = false}},
    .resultados = {{.nome = TVornDPManutencaoImoveisDuplicadosLCDPR::kResultado,
                    .campos = {{.nome = "AGRUPAR", .tipo = fw::TipoCampo::Boolean, .caption = "Agrupar"},
                               InteiroImovelDuplicado("CODIGOIMOVEL", "Codigo Imóvel"),
                               TextoImovelDuplicado("NOMEIMOVEL", 100, "Imóvel"),
                               InteiroImovelDuplicado("TIPOIMOVEL", "Tipo Imóvel"),
                               TextoImovelDuplicado("CEP", 20, "CEP"),
                               TextoImovelDuplicado("ENDERECO", 150, "Endereço"),
                               InteiroImovelDuplicado("NUM", "Número"),
                               TextoImovelDuplicado("COMPL", 50, "Complemento"),
                               TextoImovelDuplicado("BAIRRO", 50, "Bairro"),
                               InteiroImovelDuplicado("CODIGOMUNIC", "Município"),
                               InteiroImovelDuplicado("CADITR", "Cadastro ITR"),
                               TextoImovelDuplicado("SIGLAESTADO", 2, "Estado"),
                               TextoImovelDuplicado("INSCRESTADUAL", 25, "Inscrição Estadual"),
                               TextoImovelDuplicado("CADPREVID", 20, "Cadastro Previdenciário"),
                               TextoImovelDuplicado("CODIGOPAISISO", 3, "País"),
                               InteiroImovelDuplicado("CODIGOMOEDA", "Moeda"),
                               {.nome = "TEMALTERACAO", .tipo = fw::TipoCampo::Integer}},
                    .totaisGrade = false,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                                  .campoEstilo = "TEMALTERACAO",
                                                  .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .menus = {{.categoria = "05 Utilitários\\109 Auditoria",
               .caption = "Auditoria Manutenção Imóveis Duplicados LCDPR",
               .ordem = 210}},
};

} // namespace

TVornDPManutencaoImoveisDuplicadosLCDPR::TVornDPManutencaoImoveisDuplicadosLCDPR(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPManutencaoImoveisDuplicadosLCDPR) {
    CriarTab("tabImoveis", "Imoveis Duplicados");
    SetActionGravar(true);
    SetActionCancelar(true);
    ActGravar().SetCaption("Agrupar Imóveis Selecionados");
    auto& grade = Grade();
    for (auto& campo : grade.Fields())
        if (!fw::MesmoTexto(campo.Nome(), "AGRUPAR") && !fw::MesmoTexto(campo.Nome(), "TEMALTERACAO"))
            campo.SetReadOnly(true);
    grade.FieldByName("TEMALTERACAO").SetVisible(false);
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        ds.FieldByName("TEMALTERACAO").SetValue(fw::Variant(1));
        SetTemAlteracao(true);
    });
}

void TVornDPManutencaoImoveisDuplicadosLCDPR::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarImoveis();
    SetTemAlteracao(false);
}

void TVornDPManutencaoImoveisDuplicadosLCDPR::CarregarImoveis() {
    const auto filtro = LerFiltroImoveisLCDPR(Param("pFiltro").GetAsString());
    const auto duplicados = CarregarImoveisDuplicadosLCDPR(GetSessao().GetConexao());
    std::vector<std::size_t> linhas;
    for (const auto& grupo : duplicados.grupos)
        for (const auto i : grupo)
            if (filtro.empty() || std::find(filtro.begin(), filtro.end(),
                                            duplicados.imoveis->Valor(i, 0).AsInt64()) != filtro.end())
                linhas.push_back(i);
    std::sort(linhas.begin(), linhas.end());
    auto& grade = Grade();
    const auto& rs = *duplicados.imoveis;
    carregando_ = true;
    try {
        grade.EmptyDataSet();
        for (const auto i : linhas) {
            grade.Append();
            grade.FieldByName("AGRUPAR").SetValue(fw::Variant(false));
            for (std::size_t c = 0; c < rs.Colunas().size(); ++c)
                fw::GravarAutomatico(grade.FieldByName(rs.Colunas()[c].nome), rs.Valor(i, c));
            grade.FieldByName("TEMALTERACAO").SetValue(fw::Variant(0));
            grade.Post();
        }
        grade.SetIndexFieldNames("CODIGOIMOVEL");
        grade.First();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
}

std::optional<std::int64_t> TVornDPManutencaoImoveisDuplicadosLCDPR::ProcessarAgrupamentoImoveis() {
    auto& grade = Grade();
    if (grade.EmEdicao()) grade.Post();
    std::vector<std::int64_t> codigos;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (!grade.FieldByName("AGRUPAR").IsNull() && grade.FieldByName("AGRUPAR").AsBool())
            codigos.push_back(grade.FieldByName("CODIGOIMOVEL").AsInt64());
    if (codigos.size() < 2) return std::nullopt;
    std::int64_t novo = 0;
    try {
        novo = TnAgrupamentoImoveisLCDPR(GetSessao()).Agrupar(codigos);
    } catch (const fw::EBancoDados& e) {
        fw::Log::Erro("Agrupamento de imóveis duplicados do LCDPR: {}", e.what());
        throw fw::ENError("O agrupamento não foi gravado: o banco de dados recusou a gravação.");
    }
    for (const char* classe :
         {"TNurexDMImovelRural", "TVornDMContratoExploracao", "TVornDMContratoExploracaoDet",
          "TVornDMOperacaoLCDPRRateio", "TNurexDCImovelRural", "TVornDCContratoExploracao",
          "TVornDCContratoExploracaoDet", "TVornDCOperacaoLCDPRRateio"})
        fw::AtualizarDM(classe);
    ControleMensagem().Limpar();
    MsgTree(fw::TipoMensagem::Sucesso,
            "Os Imóveis selecionados foram agrupados no novo código " + std::to_string(novo) + ".");
    CarregarImoveis();
    SetTemAlteracao(false);
    return novo;
}

void TVornDPManutencaoImoveisDuplicadosLCDPR::CancelarAlteracoes() {
    CarregarImoveis();
    SetTemAlteracao(false);
}

bool TVornDPManutencaoImoveisDuplicadosLCDPR::PodeFechar() {
    if (!pTeveAlteracao()) return true;
    switch (fw::nMessageDlg(fw::kPerguntaAlteracoesPendentes, fw::TipoDialogo::Confirmacao,
                            {"Sim", "Não", "Cancelar"}, "ManutencaoImoveisDuplicadosLCDPRFechar")) {
    case 0:
        ProcessarAgrupamentoImoveis();
        return true;
    case 1:
        return true;
    default:
        return false;
    }
}

void TVornDPManutencaoImoveisDuplicadosLCDPR::actGravarExecute() {
    if (pTeveAlteracao()) ProcessarAgrupamentoImoveis();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPManutencaoImoveisDuplicadosLCDPR::actCancelarExecute() {
    CancelarAlteracoes();
    TnDMPowerParamTab::actCancelarExecute();
}

static const fw::RegistrarClasse<TVornDPManutencaoImoveisDuplicadosLCDPR>
    regDPManutencaoImoveisDuplicadosLCDPR{"TVornDPManutencaoImoveisDuplicadosLCDPR", "TnDMPowerParam",
                                          fw::AcoesDoProcesso(kDeclDPManutencaoImoveisDuplicadosLCDPR,
                                                              "TVornDPManutencaoImoveisDuplicadosLCDPR")};

} // namespace vorn
