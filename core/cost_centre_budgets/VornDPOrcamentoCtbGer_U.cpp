#include "core/cost_centre_budgets/VornDPOrcamentoCtbGer_U.h"

#include "core/cost_centre_budgets/VornDPOrcamentoCtbGerAbrirLancamento_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPOrcamentoCtbGer = "TVornDPOrcamentoCtbGer";
constexpr const char* kContasDPOrcamentoCtbGer = "CDSLctoCtb";
constexpr const char* kCentrosDPOrcamentoCtbGer = "CDSLctoGer";
constexpr const char* kSalvarCtbDPOrcamentoCtbGer = "nActSalvarCtbCloud";
constexpr const char* kSalvarGerDPOrcamentoCtbGer = "nActSalvarGerCloud";
constexpr const char* kExcluirGerDPOrcamentoCtbGer = "nActExcluirGer";
constexpr const char* kPerguntaDPOrcamentoCtbGer = "Deseja Salvar as Alterações?";

const std::array<const char*, kMesesOrcamento> kCaptionsMesesDPOrcamentoCtbGer{
    "Janeiro - Valor R$",  "Fevereiro - Valor R$", "Março - Valor R$",    "Abril - Valor R$",
    "Maio - Valor R$",     "Junho - Valor R$",     "Julho - Valor R$",    "Agosto - Valor R$",
    "Setembro - Valor R$", "Outubro - Valor R$",   "Novembro - Valor R$", "Dezembro - Valor R$"};

std::vector<fw::CampoResultado> CamposMesesDPOrcamentoCtbGer() {
    std::vector<fw::CampoResultado> campos;
    // The framework's value entry: the cells show money as every value field does, typed ones included.
    for (int m = 1; m <= kMesesOrcamento; ++m)
        campos.push_back({.nome = CampoMesOrcamento(m),
                          .caption = kCaptionsMesesDPOrcamentoCtbGer[static_cast<std::size_t>(m - 1)],
                          .dicionario = "DICVALOR"});
    return campos;
}

std::vector<fw::CampoResultado> CamposContasDPOrcamentoCtbGer() {
    std::vector<fw::CampoResultado> campos{
        {.nome = "CODIGOEMPRESA", .dicionario = "CODIGOEMPRESA"},
        {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
        {.nome = "TIPOCONTA", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
        {.nome = "CLASSDESCR",
         .tipo = TipoCampo::String,
         .tamanho = 100,
         .caption = "Classificação/Descrição"}};
    for (auto& c : CamposMesesDPOrcamentoCtbGer())
        campos.push_back(std::move(c));
    // The group a row's months are totalled into, for the browser to total as the user types.
    campos.push_back({.nome = "CONTAPAI", .tipo = TipoCampo::Largeint});
    return campos;
}

std::vector<fw::CampoResultado> CamposCentrosDPOrcamentoCtbGer() {
    std::vector<fw::CampoResultado> campos{
        {.nome = "CODIGOEMPRESA", .dicionario = "CODIGOEMPRESA"},
        {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
        {.nome = "TIPOCONTA", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
        {.nome = "CODIGOCENTROCUSTO", .caption = "Centro de Custo", .dicionario = "CODIGOCENTROCUSTO"}};
    for (auto& c : CamposMesesDPOrcamentoCtbGer())
        campos.push_back(std::move(c));
    campos.push_back({.nome = "EXCLUIDO", .tipo = TipoCampo::Integer});
    return campos;
}

fw::ItemParam ItemCodigoDPOrcamentoCtbGer(std::string alias, std::string dicionario, std::string caption = {},
                                          std::string padrao = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = fw::TipoItemParam::Inteiro,
            .dicionario = std::move(dicionario),
            .padrao = std::move(padrao),
            .requerido = true};
}

const fw::DeclaracaoProcesso kDeclDPOrcamentoCtbGer{
    .caption = "Orçamento Contábil\\Gerencial",
    .itens = {fw::ItemEmpresaConsulta(),
              ItemCodigoDPOrcamentoCtbGer("pCodigoEstab", "CODIGOESTAB"),
              // Budgets are in the national currency unless another is chosen.
              ItemCodigoDPOrcamentoCtbGer("pMoeda", "CODIGOMOEDA", {}, "0"),
              {.alias = "pCompet", .caption = "Competência", .dicionario = "DICANO", .requerido = true},
              ItemCodigoDPOrcamentoCtbGer("pCodigoTipoOrca", "CODIGOTIPOORCAM", "Tipo do Orçamento"),
              {.alias = "pTeveAlteracao",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .visivel = false,
               .salvar = false},
              {.alias = "pContaCtb",
               .caption = "Grupo/Conta Contábil",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .consulta = {.classe = "TVornDCPlanoEspec",
                            .camposChave = "CODIGOEMPRESA;CONTACTB",
                            .camposLigacao = "pCodigoEmpresa"}}},
    .resultados = {{.nome = kContasDPOrcamentoCtbGer,
                    .campos = CamposContasDPOrcamentoCtbGer(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = kSalvarCtbDPOrcamentoCtbGer,
                                                  .perguntaFechar = fw::kPerguntaAlteracoesPendentes,
                                                  .campoChave = "CONTACTB",
                                                  .campoPai = "CONTAPAI"}},
                   {.nome = kCentrosDPOrcamentoCtbGer,
                    .campos = CamposCentrosDPOrcamentoCtbGer(),
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = kSalvarGerDPOrcamentoCtbGer,
                                                  .acaoExcluir = kExcluirGerDPOrcamentoCtbGer,
                                                  .marcaExclusao = "EXCLUIDO=1",
                                                  .inserir = true,
                                                  .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\150 Orçamento",
               .caption = "Orçamento Contábil\\Gerencial",
               .ordem = 20}},
};

int InteiroDPOrcamentoCtbGer(const fw::TnpqParamItem& item) {
    try {
        return item.Vazio() ? 0 : item.GetAsInteger();
    } catch (const fw::ENError&) {
        return 0;
    }
}

Decimal ValorCampoDPOrcamentoCtbGer(const fw::TnField& f) {
    const auto v = f.Value();
    return v.IsNull() ? Decimal() : v.AsDecimal();
}

} // namespace

TVornDPOrcamentoCtbGer::TVornDPOrcamentoCtbGer(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPOrcamentoCtbGer) {}

std::string TVornDPOrcamentoCtbGer::GetFormClass() const {
    return "TVornFPLctoOrcamentoCtbGer";
}

void TVornDPOrcamentoCtbGer::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (auto* salvar = FindAction("ActSalvarProcesso"))
        salvar->SetOnExecute([this](fw::TnAction&) { ActGravarExecute(); });
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) { ActCancelarExecute(); });
    AddAction("ActGravar", "Gravar", [this](fw::TnAction&) { ActGravarExecute(); });
    AddAction("ActCancelar", "Cancelar", [this](fw::TnAction&) { ActCancelarExecute(); });
    AddAction("ActCarregar", "Carregar", [this](fw::TnAction&) { Executar(); });
    AddAction(kSalvarCtbDPOrcamentoCtbGer, "Salvar Contábil", [this](fw::TnAction&) { SalvarCloud(); });
    AddAction(kSalvarGerDPOrcamentoCtbGer, "Salvar Gerencial", [this](fw::TnAction&) { SalvarCloud(); });
    AddAction(kExcluirGerDPOrcamentoCtbGer, "Excluir Centro de Custo", [this](fw::TnAction&) {
        auto& ds = Resultado(kCentrosDPOrcamentoCtbGer);
        if (ds.IsEmpty()) return;
        ds.Edit();
        fw::GravarAutomatico(ds.FieldByName("EXCLUIDO"), Variant(1));
        ds.Post();
    });
    PublicarAcaoResultado(kExcluirGerDPOrcamentoCtbGer);
    auto& lcto = AddAction("ActLctoCtb", "Lançamento Contábil/Gerencial",
                           [this](fw::TnAction&) { AbrirPreenchimento(1); });
    lcto.SetAtalho("Ctrl+Enter");
    lcto.SetImageIndex(339);
    PublicarAcaoResultado("ActLctoCtb");
    AddAction("ActLctoGer", "Lançamento Gerencial", [this](fw::TnAction&) { AbrirPreenchimento(2); });
    AddAction("ActAppendDetail", "Incluir Centro de Custo", [this](fw::TnAction&) {
        auto& centros = Resultado(kCentrosDPOrcamentoCtbGer);
        auto& contas = Resultado(kContasDPOrcamentoCtbGer);
        if (centros.EmEdicao() || contas.IsEmpty()) return;
        centros.Append();
        for (const char* campo : {"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA"})
            fw::GravarAutomatico(centros.FieldByName(campo), contas.FieldByName(campo).Value());
    });

    auto& contas = Resultado(kContasDPOrcamentoCtbGer);
    for (const char* campo : {"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA", "CLASSDESCR", "CONTAPAI"})
        contas.FieldByName(campo).SetReadOnly(true);
    for (const char* campo : {"CODIGOEMPRESA", "CONTAPAI"})
        contas.FieldByName(campo).SetVisible(false);
    auto& centros = Resultado(kCentrosDPOrcamentoCtbGer);
    for (const char* campo : {"CODIGOEMPRESA", "TIPOCONTA", "EXCLUIDO"}) {
        centros.FieldByName(campo).SetVisible(false);
        centros.FieldByName(campo).SetReadOnly(true);
    }
    contas.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet& ds) { ContaPostada(ds); });
    contas.SetEvento(fw::Evento::AfterEdit, [this](fw::TnClientDataSet&) { MarcarAlteracao(); });
    for (const auto evento : {fw::Evento::AfterEdit, fw::Evento::AfterPost, fw::Evento::BeforeDelete})
        centros.SetEvento(evento, [this](fw::TnClientDataSet&) { MarcarAlteracao(); });
    Param("pTeveAlteracao").SetValue("0");
}

// The grid's own fills (a load, the totals of a column) are no change of the user's.
void TVornDPOrcamentoCtbGer::MarcarAlteracao() {
    if (estaEmEdicao_) return;
    Param("pTeveAlteracao").SetValue("1");
    SetTemAlteracao(true);
}

void TVornDPOrcamentoCtbGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    chave_.empresa = InteiroDPOrcamentoCtbGer(Param("pCodigoEmpresa"));
    chave_.estab = InteiroDPOrcamentoCtbGer(Param("pCodigoEstab"));
    chave_.moeda = InteiroDPOrcamentoCtbGer(Param("pMoeda"));
    chave_.tipo = InteiroDPOrcamentoCtbGer(Param("pCodigoTipoOrca"));
    dataCompet_ = Param("pCompet").TentarData().value_or(fw::Data());
    if (dataCompet_.IsNull()) throw fw::EnParam("pCompet", "Competência inválida.");
    chave_.ano = dataCompet_.Ano();
    auto& sql = GetSessao().SQL();
    const Variant empresa(chave_.empresa);
    if (!sql.PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                              {empresa, Variant(chave_.estab)}))
        throw fw::EnParam("pCodigoEstab", "Filial não cadastrada.");
    if (!sql.PegarTemRegistro("MOEDA", "CODIGOMOEDA", "CODIGOMOEDA = :pMoeda", {Variant(chave_.moeda)}))
        throw fw::EnParam("pMoeda", "Moeda não cadastrada.");
    if (!sql.PegarTemRegistro("TIPOORCAMENTO", "CODIGOTIPOORCAM",
                              "CODIGOEMPRESA = :pEmpresa AND CODIGOTIPOORCAM = :pTipo",
                              {empresa, Variant(chave_.tipo)}))
        throw fw::EnParam("pCodigoTipoOrca", "Tipo do Orçamento não cadastrado.");
}

void TVornDPOrcamentoCtbGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Carregar();
}

void TVornDPOrcamentoCtbGer::Carregar() {
    auto& contas = Resultado(kContasDPOrcamentoCtbGer);
    auto& centros = Resultado(kCentrosDPOrcamentoCtbGer);
    estaEmEdicao_ = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{estaEmEdicao_};
    contas.EmptyDataSet();
    centros.EmptyDataSet();
    grade_.reset();
    mostrados_.clear();
    grade_ = GradeOrcamento::Carregar(GetSessao().GetConexao(), chave_, Param("pContaCtb").GetAsString());
    PreencherContas();
    PreencherCentros();
    contas.MergeChangeLog();
    centros.MergeChangeLog();
    Param("pTeveAlteracao").SetValue("0");
    SetTemAlteracao(false);
}

void TVornDPOrcamentoCtbGer::PreencherContas() {
    auto& ds = Resultado(kContasDPOrcamentoCtbGer);
    const auto& linhas = grade_->Contas();
    mostrados_.assign(linhas.size(), {});
    for (int m = 1; m <= kMesesOrcamento; ++m) {
        std::vector<Decimal> proprios;
        proprios.reserve(linhas.size());
        for (const auto& c : linhas)
            proprios.push_back(c.valores[static_cast<std::size_t>(m - 1)]);
        const auto totais = grade_->TotalizarColuna(proprios);
        for (std::size_t i = 0; i < linhas.size(); ++i)
            mostrados_[i][static_cast<std::size_t>(m - 1)] = totais[i];
    }
    ds.DisableControls();
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& c = linhas[i];
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("CODIGOEMPRESA"), Variant(chave_.empresa));
        fw::GravarAutomatico(ds.FieldByName("CONTACTB"), Variant(c.conta));
        fw::GravarAutomatico(ds.FieldByName("TIPOCONTA"), Variant(c.sintetica ? "S" : "A"));
        fw::GravarAutomatico(ds.FieldByName("CLASSDESCR"), Variant(c.classif + "  " + c.descr));
        if (const int pai = grade_->LinhaPai(static_cast<int>(i)); pai >= 0)
            fw::GravarAutomatico(ds.FieldByName("CONTAPAI"),
                                 Variant(linhas[static_cast<std::size_t>(pai)].conta));
        for (int m = 1; m <= kMesesOrcamento; ++m)
            if (const auto& v = mostrados_[i][static_cast<std::size_t>(m - 1)]; !v.IsZero())
                ds.FieldByName(CampoMesOrcamento(m)).SetValue(Variant(v));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
}

void TVornDPOrcamentoCtbGer::PreencherCentros() {
    auto& ds = Resultado(kCentrosDPOrcamentoCtbGer);
    ds.DisableControls();
    for (const auto& c : grade_->Centros()) {
        const auto& conta = grade_->Contas()[static_cast<std::size_t>(grade_->LinhaDaConta(c.conta))];
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("CODIGOEMPRESA"), Variant(chave_.empresa));
        fw::GravarAutomatico(ds.FieldByName("CONTACTB"), Variant(c.conta));
        fw::GravarAutomatico(ds.FieldByName("TIPOCONTA"), Variant(conta.sintetica ? "S" : "A"));
        fw::GravarAutomatico(ds.FieldByName("CODIGOCENTROCUSTO"), Variant(c.centro));
        for (int m = 1; m <= kMesesOrcamento; ++m)
            if (const auto& v = c.valores[static_cast<std::size_t>(m - 1)]; !v.IsZero())
                ds.FieldByName(CampoMesOrcamento(m)).SetValue(Variant(v));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
}

// An account cell typed on the screen: the synthetic rows of its month show the new totals.
void TVornDPOrcamentoCtbGer::ContaPostada(fw::TnClientDataSet& ds) {
    MarcarAlteracao();
    if (estaEmEdicao_ || !grade_) return;
    const int linha = grade_->LinhaDaConta(ds.FieldByName("CONTACTB").AsInt64());
    if (linha < 0 || grade_->Contas()[static_cast<std::size_t>(linha)].sintetica) return;
    for (int m = 1; m <= kMesesOrcamento; ++m)
        if (ValorCampoDPOrcamentoCtbGer(ds.FieldByName(CampoMesOrcamento(m))) !=
            mostrados_[static_cast<std::size_t>(linha)][static_cast<std::size_t>(m - 1)])
            Totalizar(m);
}

void TVornDPOrcamentoCtbGer::Totalizar(int mes) {
    auto& ds = Resultado(kContasDPOrcamentoCtbGer);
    const auto& linhas = grade_->Contas();
    const auto& campo = CampoMesOrcamento(mes);
    const auto indice = static_cast<std::size_t>(mes - 1);
    std::vector<Decimal> proprios(linhas.size());
    const auto volta = ds.GetBookmark();
    estaEmEdicao_ = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{estaEmEdicao_};
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int linha = grade_->LinhaDaConta(ds.FieldByName("CONTACTB").AsInt64());
        if (linha < 0) continue;
        const auto& conta = linhas[static_cast<std::size_t>(linha)];
        proprios[static_cast<std::size_t>(linha)] =
            conta.sintetica ? conta.valores[indice] : ValorCampoDPOrcamentoCtbGer(ds.FieldByName(campo));
    }
    const auto totais = grade_->TotalizarColuna(proprios);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int linha = grade_->LinhaDaConta(ds.FieldByName("CONTACTB").AsInt64());
        if (linha < 0) continue;
        const auto i = static_cast<std::size_t>(linha);
        mostrados_[i][indice] = totais[i];
        if (!linhas[i].sintetica || ValorCampoDPOrcamentoCtbGer(ds.FieldByName(campo)) == totais[i]) continue;
        ds.Edit();
        ds.FieldByName(campo).SetValue(totais[i].IsZero() ? Variant() : Variant(totais[i]));
        ds.Post();
    }
    ds.GotoBookmark(volta);
}

std::vector<ContaOrcamento> TVornDPOrcamentoCtbGer::ContasDaGrade() {
    auto& ds = Resultado(kContasDPOrcamentoCtbGer);
    std::vector<ContaOrcamento> contas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto conta = ds.FieldByName("CONTACTB").AsInt64();
        const int linha = grade_->LinhaDaConta(conta);
        if (linha < 0)
            throw fw::EnField("CONTACTB", fmt::format("A Conta Contábil {} não está cadastrada.", conta));
        const auto& carregada = grade_->Contas()[static_cast<std::size_t>(linha)];
        ValoresMesOrcamento valores{};
        for (int m = 1; m <= kMesesOrcamento; ++m)
            valores[static_cast<std::size_t>(m - 1)] =
                ValorCampoDPOrcamentoCtbGer(ds.FieldByName(CampoMesOrcamento(m)));
        // Synthetic rows show totals; the grid's own kind, not the row's text, tells which they are.
        if (carregada.sintetica) {
            if (valores != mostrados_[static_cast<std::size_t>(linha)])
                throw fw::EnField("CONTACTB", "Contas do Tipo Sintéticas não podem ser alteradas!");
            continue;
        }
        contas.push_back({.conta = conta, .valores = valores});
    }
    return contas;
}

std::vector<CentroOrcamento> TVornDPOrcamentoCtbGer::CentrosDaGrade() {
    auto& ds = Resultado(kCentrosDPOrcamentoCtbGer);
    std::vector<CentroOrcamento> centros;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto& excluido = ds.FieldByName("EXCLUIDO");
        if (!excluido.IsNull() && excluido.AsInt64() == 1) continue;
        const auto& conta = ds.FieldByName("CONTACTB");
        const auto& centro = ds.FieldByName("CODIGOCENTROCUSTO");
        if (conta.IsNull()) throw fw::EnField("CONTACTB", "Informe a Conta Contábil.");
        if (centro.IsNull()) throw fw::EnField("CODIGOCENTROCUSTO", "Código do Centro de Custo inválido!");
        CentroOrcamento c{.conta = conta.AsInt64(), .centro = centro.AsInt64()};
        for (int m = 1; m <= kMesesOrcamento; ++m)
            c.valores[static_cast<std::size_t>(m - 1)] =
                ValorCampoDPOrcamentoCtbGer(ds.FieldByName(CampoMesOrcamento(m)));
        centros.push_back(c);
    }
    return centros;
}

void TVornDPOrcamentoCtbGer::Gravar() {
    if (!grade_) throw fw::ENError("Carregue o orçamento antes de gravar.");
    auto& contas = Resultado(kContasDPOrcamentoCtbGer);
    auto& centros = Resultado(kCentrosDPOrcamentoCtbGer);
    if (contas.EmEdicao()) contas.Post();
    if (centros.EmEdicao()) centros.Post();
    const auto volta = contas.GetBookmark();
    const auto linhasContas = ContasDaGrade();
    const auto linhasCentros = CentrosDaGrade();
    contas.GotoBookmark(volta);
    const auto gravacao = grade_->Gravar(GetSessao().GetConexao(), linhasContas, linhasCentros);
    Carregar();
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Orçamento gravado: {} incluídos, {} alterados e {} excluídos.", gravacao.inseridas,
                    gravacao.alteradas, gravacao.excluidas));
}

void TVornDPOrcamentoCtbGer::ActGravarExecute() {
    if (fw::nMessageDlg(kPerguntaDPOrcamentoCtbGer, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "OrcamentoCtbGerSalvar") != 0)
        return;
    Gravar();
}

void TVornDPOrcamentoCtbGer::SalvarCloud() {
    if (fw::nMessageDlg(kPerguntaDPOrcamentoCtbGer, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "OrcamentoCtbGerSalvar") != 0) {
        Carregar();
        return;
    }
    Gravar();
}

void TVornDPOrcamentoCtbGer::ActCancelarExecute() {
    for (const char* nome : {kContasDPOrcamentoCtbGer, kCentrosDPOrcamentoCtbGer})
        if (auto& ds = Resultado(nome); ds.EmEdicao()) ds.Cancel();
    Param("pTeveAlteracao").SetValue("0");
    if (grade_) Carregar();
}

void TVornDPOrcamentoCtbGer::PreencherMeses(int tipoLancamento, fw::Data inicio, fw::Data fim,
                                            const Decimal& valor) {
    ValidarMesesPreenchimento(dataCompet_, inicio, fim);
    auto& ds = Resultado(tipoLancamento == 1 ? kContasDPOrcamentoCtbGer : kCentrosDPOrcamentoCtbGer);
    if (ds.IsEmpty()) return;
    if (!ds.EmEdicao()) ds.Edit();
    for (int m = inicio.Mes(); m <= fim.Mes(); ++m)
        ds.FieldByName(CampoMesOrcamento(m)).SetValue(valor.IsZero() ? Variant() : Variant(valor));
    ds.Post();
}

void TVornDPOrcamentoCtbGer::AbrirPreenchimento(int tipoLancamento) {
    auto& contas = Resultado(kContasDPOrcamentoCtbGer);
    if (contas.IsEmpty() || contas.FieldByName("TIPOCONTA").AsString() == "S") return;
    auto& centros = Resultado(kCentrosDPOrcamentoCtbGer);
    if (tipoLancamento == 2) {
        const auto usa = GetSessao().SQL().PegarValorCampo(
            "CFGEMPRESACTB", "UTILCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa", {Variant(chave_.empresa)});
        // Only the cost-centre row being typed is filled.
        if (usa.IsNull() || usa.AsString() != "1" || !centros.EmEdicao()) return;
    }
    auto dialogo = fw::CriarDMNovo("TVornDPOrcamentoCtbGerAbrirLancamento", this);
    auto& painel = dynamic_cast<TVornDPOrcamentoCtbGerAbrirLancamento&>(*dialogo);
    painel.SetDataBase(dataCompet_);
    if (fw::ShowFormModal(painel) != fw::resultado_modal::Ok) return;
    PreencherMeses(tipoLancamento, painel.Param("pDataIni").GetAsDate().PrimeiroDiaMes(),
                   painel.Param("pDataFim").GetAsDate().PrimeiroDiaMes(),
                   painel.Param("pValorLcto").Vazio() ? Decimal()
                                                      : painel.Param("pValorLcto").GetAsDecimal());
}

static const fw::RegistrarClasse<TVornDPOrcamentoCtbGer> regDPOrcamentoCtbGer{
    kClasseDPOrcamentoCtbGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOrcamentoCtbGer, kClasseDPOrcamentoCtbGer)};

} // namespace vorn
