#include "core/bank_reconciliation/VornDPConcBancLctoManual_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kClasseDPConcBancLctoManual = "TVornDPConcBancLctoManual";

fw::CampoResultado InteiroConcBancManual(const char* nome, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::Smallint, .caption = caption};
}

// Amounts are shown as the user writes them ("2.150,00"), not as stored.
fw::CampoResultado ValorConcBancManual(const char* nome) {
    auto campo = fw::CampoValorResultado(nome, "Valor");
    campo.formato = "##,###,##0.00";
    return campo;
}

fw::CampoResultado TextoConcBancManual(const char* nome, const char* caption, int tamanho) {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPConcBancLctoManual{
    .caption = "Conciliar Lançamentos Bancários - Manual",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .visivel = false},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoEstab",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB",
               .requerido = true},
              {.alias = "pContaCtb", .dicionario = "CONTACTB", .requerido = true},
              {.alias = "pConcPartAberta",
               .caption = "Conciliar contrapartida aberta",
               .tipo = fw::TipoItemParam::SimNao,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Sim=1;Não=0"},
              {.alias = "pConciliar",
               .caption = "Conciliar Automaticamente somente um Lançamento Contábil",
               .tipo = fw::TipoItemParam::Combo,
               // "Não": the panel takes only the values of its list.
               .padrao = "1",
               .regras = {.habilitado = "IGUAL(PCONCPARTABERTA,0)"},
               .listaValores = "Não=1;Sim, Avaliando Data e Valor=2;Sim, Avaliando Somente Valor no "
                               "Período=3;Sim, Avaliando Somente Valor=4;"}},
    .resultados =
        {{.nome = kResultadoLinhasConcManual,
          .campos = {InteiroConcBancManual("SELECIONADO", "Selecionado"),
                     InteiroConcBancManual("CODIGOEMPRESA"),
                     {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Filial"},
                     {.nome = "DATALCTOBANC",
                      .tipo = fw::TipoCampo::Date,
                      .caption = "Data",
                      .formato = "dd/mm/yyyy"},
                     {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
                     {.nome = "SEQLCTOBANC", .tipo = fw::TipoCampo::Integer},
                     TextoConcBancManual("NUMERODCTO", "Documento", 30),
                     InteiroConcBancManual("NATURLCTO"),
                     ValorConcBancManual("VALORLCTO"),
                     TextoConcBancManual("DESCRBANCO", "Histórico", 300)},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actCarregarLctoCtb"}},
         {.nome = kResultadoLctosConcManual,
          .campos = {InteiroConcBancManual("SELECIONADO", "Selecionado"),
                     InteiroConcBancManual("CODIGOEMPRESA"),
                     {.nome = "CHAVELCTOCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Sequência"},
                     {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Filial"},
                     {.nome = "DATALCTOCTB",
                      .tipo = fw::TipoCampo::Date,
                      .caption = "Data",
                      .formato = "dd/mm/yyyy"},
                     {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
                     TextoConcBancManual("NUMERODCTO", "Documento", 30),
                     ValorConcBancManual("VALORLCTOCTB"),
                     TextoConcBancManual("HISTORICO", "Histórico", 300)},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actMarcarLctoCtb"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos\\130 Conciliação Bancária",
               .caption = "Conciliar Lançamentos Bancários - Manual",
               .ordem = 30}},
};

// Only the mark is typed; the keys are kept but not shown.
void PrepararGradeConcBancManual(fw::TnClientDataSet& grade) {
    for (auto& campo : grade.Fields())
        if (campo.Nome() != "SELECIONADO") campo.SetReadOnly(true);
    for (const char* nome : {"CODIGOEMPRESA", "SEQLCTOBANC", "NATURLCTO"})
        if (auto* campo = grade.FindField(nome)) campo->SetVisible(false);
    grade.FieldByName("SELECIONADO").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(), "Informe 1 para selecionar o lançamento ou 0 para deixá-lo.");
    });
}

std::vector<std::size_t> MarcadasConcBancManual(fw::TnClientDataSet& grade) {
    std::vector<std::size_t> marcadas;
    std::size_t i = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++i)
        if (grade.FieldByName("SELECIONADO").AsInteger() == 1) marcadas.push_back(i);
    return marcadas;
}

std::optional<std::size_t> AtualConcBancManual(fw::TnClientDataSet& grade) {
    if (!grade.Active() || grade.IsEmpty() || grade.RecNo() < 1) return std::nullopt;
    return static_cast<std::size_t>(grade.RecNo() - 1);
}

} // namespace

TVornDPConcBancLctoManual::TVornDPConcBancLctoManual(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConcBancLctoManual) {
    for (const char* nome : {kResultadoLinhasConcManual, kResultadoLctosConcManual}) {
        auto& grade = Resultado(nome);
        PrepararGradeConcBancManual(grade);
        grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
            // Only the listed rows are marked.
            if (!preenchendo_) throw fw::EAbort();
        });
    }
    AddAction("actCarregarLctoCtb", "Selecionar", [this](fw::TnAction&) { CarregarCandidatos(); });
    // The entries' marks stay in their grid until "Conciliar" takes them.
    AddAction("actMarcarLctoCtb", "Selecionar", [](fw::TnAction&) {});
    auto& conciliar = AddAction("actConciliarLcto", "Conciliar", [this](fw::TnAction&) { ConciliarLcto(); });
    conciliar.SetHint("Conciliar Lançamento");
    conciliar.SetAtalho("F4");
    PublicarAcaoResultado("actConciliarLcto");
}

ParamsConciliacaoManual TVornDPConcBancLctoManual::LerParametros() {
    const auto data = [&](const char* alias) {
        const auto d = Param(alias).TentarData();
        if (!d) throw fw::EnParam(alias, "Data inválida!");
        return *d;
    };
    ParamsConciliacaoManual p{
        .empresa = static_cast<int>(Param("pCodigoEmpresa").GetAsInt64()),
        .inicio = data("pDataInicial"),
        .fim = data("pDataFinal"),
        .estabs = fw::Trim(Param("pCodigoEstab").GetAsString()),
        .conta = Param("pContaCtb").GetAsInt64(),
        .concPartAberta = Param("pConcPartAberta").GetAsInt64() == 1,
    };
    // The pass is offered only while the counterpart is not left open.
    p.conciliar = p.concPartAberta ? 1 : static_cast<int>(Param("pConciliar").GetAsInt64());
    if (p.empresa <= 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    if (p.fim < p.inicio)
        throw fw::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial.");
    if (p.estabs.empty()) throw fw::EnParam("pCodigoEstab", "Informe as filiais.");
    if (p.conta <= 0) throw fw::EnParam("pContaCtb", "Informe a conta contábil da conta bancária.");
    return p;
}

void TVornDPConcBancLctoManual::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    conciliacao_.emplace(GetSessao(), LerParametros());
}

void TVornDPConcBancLctoManual::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    automaticos_ = 0;
    linhas_ = conciliacao_->LinhasAbertas();
    if (linhas_.empty()) {
        PreencherLinhas();
        fw::nShowMessage("Não foram encontrados lançamentos para conciliação!");
        return;
    }
    try {
        automaticos_ = conciliacao_->PassoAutomatico(linhas_);
    } catch (...) {
        // A pass that stops leaves the grid as the database is.
        linhas_ = conciliacao_->LinhasAbertas();
        PreencherLinhas();
        throw;
    }
    if (automaticos_ > 0) {
        linhas_ = conciliacao_->LinhasAbertas();
        MsgTree(fw::TipoMensagem::Sucesso, "Os lançamentos foram conciliados!");
    }
    PreencherLinhas();
}

void TVornDPConcBancLctoManual::PreencherLinhas() {
    preenchendo_ = true;
    auto& grade = Resultado(kResultadoLinhasConcManual);
    try {
        grade.EmptyDataSet();
        for (const auto& l : linhas_) {
            grade.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(grade.FieldByName(nome), v);
            };
            campo("SELECIONADO", 0);
            campo("CODIGOEMPRESA", l.chave.empresa);
            campo("CODIGOESTAB", l.chave.estab);
            campo("DATALCTOBANC", l.chave.data);
            campo("CONTACTB", l.chave.conta);
            campo("SEQLCTOBANC", l.chave.sequencia);
            campo("NUMERODCTO", l.documento);
            campo("NATURLCTO", l.natureza);
            campo("VALORLCTO", l.valor);
            campo("DESCRBANCO", l.descricao);
            grade.Post();
        }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    grade.First();
    linhaAtual_ = linhas_.empty() ? std::nullopt : std::optional<std::size_t>(0);
    PreencherCandidatos();
}

void TVornDPConcBancLctoManual::PreencherCandidatos() {
    candidatos_.clear();
    if (linhaAtual_ && conciliacao_) candidatos_ = conciliacao_->Candidatos(linhas_.at(*linhaAtual_));
    preenchendo_ = true;
    auto& grade = Resultado(kResultadoLctosConcManual);
    try {
        grade.EmptyDataSet();
        for (const auto& l : candidatos_) {
            grade.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(grade.FieldByName(nome), v);
            };
            campo("SELECIONADO", 0);
            campo("CODIGOEMPRESA", l.chave.empresa);
            campo("CHAVELCTOCTB", l.chave.chave);
            campo("CODIGOESTAB", l.estab);
            campo("DATALCTOCTB", l.data);
            campo("CONTACTB", conciliacao_->Params().conta);
            campo("NUMERODCTO", l.documento);
            campo("VALORLCTOCTB", l.valor);
            campo("HISTORICO", l.historico);
            grade.Post();
        }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    grade.First();
}

std::optional<std::size_t> TVornDPConcBancLctoManual::LinhaEscolhida() {
    auto& grade = Resultado(kResultadoLinhasConcManual);
    const auto atual = AtualConcBancManual(grade);
    const auto marcadas = MarcadasConcBancManual(grade);
    if (marcadas.size() > 1)
        throw fw::ENError("Selecione apenas um lançamento bancário por vez para conciliar.");
    const auto linha = marcadas.empty() ? atual : std::optional<std::size_t>(marcadas.front());
    if (linha && *linha >= linhas_.size()) return std::nullopt;
    return linha;
}

void TVornDPConcBancLctoManual::CarregarCandidatos() {
    if (const auto linha = LinhaEscolhida()) linhaAtual_ = linha;
    PreencherCandidatos();
}

void TVornDPConcBancLctoManual::ConciliarLcto() {
    if (!conciliacao_ || !linhaAtual_)
        throw fw::ENError("Não foram encontrados lançamentos para conciliação!");
    auto& grade = Resultado(kResultadoLctosConcManual);
    const auto atual = AtualConcBancManual(grade);
    auto marcadas = MarcadasConcBancManual(grade);
    if (marcadas.empty() && atual) marcadas.push_back(*atual);
    std::vector<vorn::LctoRegistroConciliacao> lctos;
    for (const auto i : marcadas)
        if (i < candidatos_.size()) lctos.push_back(candidatos_[i].chave);
    ControleMensagem().Limpar();
    try {
        conciliacao_->Conciliar(linhas_.at(*linhaAtual_), lctos);
    } catch (...) {
        // What the database holds now is shown, whatever stopped the pairing.
        linhas_ = conciliacao_->LinhasAbertas();
        PreencherLinhas();
        throw;
    }
    MsgTree(fw::TipoMensagem::Sucesso, "Os lançamentos foram conciliados!");
    linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(*linhaAtual_));
    PreencherLinhas();
}

static const fw::RegistrarClasse<TVornDPConcBancLctoManual> regDPConcBancLctoManual{
    kClasseDPConcBancLctoManual, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConcBancLctoManual, kClasseDPConcBancLctoManual)};

} // namespace vorn
