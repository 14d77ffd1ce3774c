#include "core/bank_reconciliation/VornDPConciliarLctoCtb_U.h"

#include "core/bank_reconciliation/GravarConciliacaoLctoCtb.h"
#include "core/bank_reconciliation/VornConciliarLctoCtbFactory_U.h"
#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturaLctoCtb.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {
namespace {

constexpr const char* kClasseDPConciliarLctoCtb = "TVornDPConciliarLctoCtb";
constexpr const char* kFormatoSaldoConciliarLcto = "##,###,##0.00;(##,###,##0.00)";
constexpr const char* kMotorConciliarLcto = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagMotorConciliarLcto = "Conciliar";

fw::ItemParam SimNaoConciliarLcto(const char* alias, const char* caption, const char* hint) {
    return {.alias = alias,
            .caption = caption,
            .hint = hint,
            .tipo = fw::TipoItemParam::SimNao,
            .padrao = "0",
            .listaValores = "Sim=1;Não=0"};
}

fw::CampoResultado CampoConciliarLcto(const char* nome, fw::TipoCampo tipo, const char* caption = "",
                                      int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho, .caption = caption};
}

fw::CampoResultado ValorConciliarLcto(const char* nome, const char* caption) {
    auto campo = fw::CampoValorResultado(nome, caption);
    campo.formato = kFormatoSaldoConciliarLcto;
    return campo;
}

std::vector<fw::CampoResultado> CamposConciliarLcto() {
    using fw::TipoCampo;
    return {{.nome = "Conciliar",
             .tipo = TipoCampo::Smallint,
             .caption = "Conciliar",
             .dicionario = "DICSIMNAOINT"},
            {.nome = "DataLctoCtb",
             .tipo = TipoCampo::Date,
             .caption = "Data Lançamento Contábil",
             .formato = "dd/mm/yyyy"},
            CampoConciliarLcto("ChaveLctoCtb", TipoCampo::Largeint, "Sequência"),
            CampoConciliarLcto("ContaCtb", TipoCampo::Largeint, "Conta Contábil"),
            CampoConciliarLcto("Contrapartida", TipoCampo::Largeint, "Contrapartida"),
            ValorConciliarLcto("Debito", "Débito"),
            ValorConciliarLcto("Credito", "Crédito"),
            CampoConciliarLcto("HistoricoFormat", TipoCampo::String, "Histórico", 300),
            CampoConciliarLcto("Historico", TipoCampo::String, "Complemento", 300),
            CampoConciliarLcto("LctoConcil", TipoCampo::Smallint),
            CampoConciliarLcto("Origem", TipoCampo::String, "Origem", 1),
            CampoConciliarLcto("CodigoEstab", TipoCampo::String, "Filial", 10),
            CampoConciliarLcto("CodigoEstabInt", TipoCampo::Integer),
            CampoConciliarLcto("CodigoEmpresa", TipoCampo::String, "", 20),
            CampoConciliarLcto("CodigoHistCtb", TipoCampo::Smallint),
            ValorConciliarLcto("ValorOrdem", "Valor Ordem"),
            ValorConciliarLcto("Saldo", "Saldo"),
            CampoConciliarLcto("ConciliarOriginal", TipoCampo::String, "", 20),
            CampoConciliarLcto("AlteradoStyle", TipoCampo::Integer),
            CampoConciliarLcto("TotalLctoSelecionado", TipoCampo::Integer),
            fw::CampoValorResultado("ValorDebito", ""),
            fw::CampoValorResultado("ValorCredito", ""),
            fw::CampoValorResultado("ValorDiferenca", ""),
            fw::CampoValorResultado("SaldoAnterior", ""),
            fw::CampoValorResultado("TotalDebito", ""),
            fw::CampoValorResultado("TotalCredito", ""),
            fw::CampoValorResultado("SaldoAtual", "")};
}

const fw::DeclaracaoProcesso kDeclDPConciliarLctoCtb{
    .caption = "Conciliar Lançamentos Contábeis",
    .itens =
        {// The run takes the active company; the item is kept for the framework, which checks it too.
         {.alias = "pCodigoEmpresa",
          .tipo = fw::TipoItemParam::Inteiro,
          .dicionario = "CODIGOEMPRESA",
          .visivel = false},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pContaCtb",
          .hint = "Informe as contas contábeis dos lançamentos a conciliar",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = "pContaCtbContra",
          .caption = "Contrapartida",
          .hint = "Informe as contas de contrapartida dos lançamentos",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = "pCodigoEstab",
          .hint = "Informe as filiais dos lançamentos",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOESTAB"},
         SimNaoConciliarLcto("pConciliarContraAuto", "Conciliar Automático Contrapartida",
                             "Ao conciliar um lançamento, concilia também o lançamento da contrapartida"),
         SimNaoConciliarLcto("pExibirConcNormal", "Exibir Lançamentos Conciliados Normal",
                             "Exibir também os lançamentos já conciliados nesta tela"),
         SimNaoConciliarLcto("pExibirConcBanc", "Exibir Lançamentos Conciliados Bancário",
                             "Exibir também os lançamentos conciliados com o extrato bancário"),
         {.alias = "pNumDocumento",
          .caption = "Número Documento",
          .hint = "Informe os números de documento dos lançamentos",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pCodigoUsuario",
          .hint = "Informe os usuários dos lançamentos",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOUSUARIO"},
         {.alias = "pCodigoOrigLctoCtb",
          .caption = "Origem",
          .hint = "Informe as origens dos lançamentos",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pCodigoLoteCtb",
          .caption = "Lote",
          .hint = "Informe os lotes dos lançamentos",
          .tipo = fw::TipoItemParam::Inclusao},
         {.alias = "pCodigoHist",
          .hint = "Informe os históricos dos lançamentos",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOHISTCTB"},
         {.alias = "pComplHistorico",
          .caption = "Complemento Histórico",
          .hint = "Informe um texto contido no complemento do histórico",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pOrdenar",
          .caption = "Ordenar",
          .hint = "Informe a ordem dos lançamentos",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "1",
          .listaValores = "Data Lançamento=1;Chave=2;Valor=3;Data Lançamento e Valor=4"}},
    .resultados = {{.nome = kResultadoConciliarLctoCtb,
                    .campos = CamposConciliarLcto(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "nActAplicarAlteracoes",
                                                  .campoEstilo = "AlteradoStyle",
                                                  .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Conciliar Lançamentos Contábeis",
               .ordem = 90,
               .atalho = "Ctrl+Shift+C"}},
};

// Only the mark is typed; the rest is the selection's.
void PrepararGradeConciliarLcto(fw::TnClientDataSet& grade) {
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(campo.Nome() != "Conciliar");
    for (const char* nome :
         {"Historico", "LctoConcil", "Origem", "CodigoEstabInt", "CodigoEmpresa", "CodigoHistCtb",
          "ValorOrdem", "ConciliarOriginal", "AlteradoStyle", "TotalLctoSelecionado", "ValorDebito",
          "ValorCredito", "ValorDiferenca", "SaldoAnterior", "TotalDebito", "TotalCredito", "SaldoAtual"})
        grade.FieldByName(nome).SetVisible(false);
    grade.FieldByName("Conciliar").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(),
                              "Informe Sim para conciliar o lançamento ou Não para deixá-lo aberto.");
    });
}

std::string CartaoConciliarLcto(const fw::Decimal& v) {
    return fw::RoundValor(v, 2).Rescale(2).ToString();
}

// A member of a web call: text or number, trimmed.
std::string MembroConciliarLcto(const nlohmann::json& j, const char* nome) {
    if (!j.is_object() || !j.contains(nome) || j[nome].is_null()) return {};
    const auto& v = j[nome];
    if (v.is_string()) return fw::Trim(v.get<std::string>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    throw fw::EnParam(nome, fmt::format("{}: valor inválido.", nome));
}

// A whole number, all of the text; anything else is refused on the member.
std::int64_t InteiroConciliarLcto(const std::string& texto, const char* nome) {
    std::int64_t v = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
        throw fw::EnParam(nome, fmt::format("{}: \"{}\" não é um número inteiro.", nome, texto));
    return v;
}

// "yyyy-mm-dd" and nothing else.
fw::Data DataIsoConciliarLcto(const std::string& texto, const char* nome) {
    const auto digito = [&](std::size_t i) { return texto[i] >= '0' && texto[i] <= '9'; };
    bool forma = texto.size() == 10 && texto[4] == '-' && texto[7] == '-';
    for (std::size_t i = 0; forma && i < texto.size(); ++i)
        if (i != 4 && i != 7) forma = digito(i);
    const auto parte = [&](std::size_t de, std::size_t n) { return std::stoi(texto.substr(de, n)); };
    const auto data = forma ? fw::Data::TryMake(parte(0, 4), parte(5, 2), parte(8, 2)) : std::nullopt;
    if (!data) throw fw::EnParam(nome, fmt::format("{}: \"{}\" não é uma data (aaaa-mm-dd).", nome, texto));
    return *data;
}

bool ExibeSaldoConciliarLcto(const FiltroConciliacaoLctoCtb& f) {
    return fw::EhHttpExe() || ((f.ordem == 1 || f.ordem == 4) && f.exibirConcNormal && f.exibirConcBanc);
}

std::string DescricaoContaConciliarLcto(const SaldoContaConciliacao& s, std::int64_t conta) {
    return fmt::format("{} - {} {}", conta, s.classificacao, s.descricao);
}

} // namespace

TVornDPConciliarLctoCtb::TVornDPConciliarLctoCtb(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPConciliarLctoCtb) {
    auto& grade = Resultado(kResultadoConciliarLctoCtb);
    PrepararGradeConciliarLcto(grade);
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        // Only the selected sides are listed.
        if (!preenchendo_) throw fw::EAbort();
    });
    CriarTab("tabConciliacao", "Conciliação de Lançamentos ( &2 )");
    AddAction("nActAplicarAlteracoes", "Aplicar Alterações", [this](fw::TnAction&) {
        Salvar();
    }).SetAtalho("F4");
    AddAction("nActConciliar", "Conciliar Lançamentos", [this](fw::TnAction&) { MarcarTodasESalvar(true); });
    AddAction("nActDesconciliar", "Desconciliar Lançamentos",
              [this](fw::TnAction&) { MarcarTodasESalvar(false); });
    AddAction("actTotalizar", "Totalizar Marcados", [this](fw::TnAction&) {
        AplicarMarcas();
    }).SetHint("Atualizar os totais com as marcas da grade");
    auto& inverter = AddAction("actMarcarTodas", "Marcar Todas",
                               [this](fw::TnAction&) { ExecutarMarcas(ComandoMarcas::Inverter); });
    inverter.SetHint("Conciliar todos");
    inverter.SetAtalho("Ctrl+Ins");
    AddAction("actMarcarTodos", "Marcar Todos Lançamentos",
              [this](fw::TnAction&) { ExecutarMarcas(ComandoMarcas::Marcar); });
    AddAction("actDesmarcarTodos", "Desmarcar Todos Lançamentos",
              [this](fw::TnAction&) { ExecutarMarcas(ComandoMarcas::Desmarcar); });
    auto& abrir = AddAction("nActAbrirLctoCtb", "Exibir Cadastro do Lançamento",
                            [this](fw::TnAction&) { AbrirLcto(); });
    abrir.SetHint("Cadastro dos Lançamentos");
    abrir.SetAtalho("Ctrl+Enter");
    auto& novo =
        AddAction("actNovoLancamento", "Novo Lancamento", [this](fw::TnAction&) { NovoLancamento(); });
    novo.SetHint("Criar novo Lançamento Baseado no atual");
    novo.SetAtalho("Ctrl+I");
    SetActionCancelar(true);
    for (const char* acao :
         {"nActConciliar", "nActDesconciliar", "actTotalizar", "actMarcarTodas", "actMarcarTodos",
          "actDesmarcarTodos", "nActAbrirLctoCtb", "actNovoLancamento", "actCancelar"})
        PublicarAcaoResultado(acao);
    FControleConciliarLctoCtb = ConciliarLctoCtbFactory()->CriarControleConciliarLctoCtb(!fw::EhHttpExe());
    FControleConciliarLctoCtb->ClientDataSet(grade).ActionList(ActionList());
    FControleConciliarLctoCtb->ConfigurarTela();
    RegistrarMetodo("AtualuizaTotalizadorCloudAjax",
                    [this](const nlohmann::json& j) { return AtualuizaTotalizadorCloudAjax(j); });
    RegistrarMetodo("GetContaCredDebAjax",
                    [this](const nlohmann::json& j) { return GetContaCredDebAjax(j); });
}

std::vector<std::string> TVornDPConciliarLctoCtb::PegarRelatorios() const {
    return {"VornRRLctoCtbNaoConciliado"};
}

int TVornDPConciliarLctoCtb::EmpresaAtiva() const {
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva", -1));
}

void TVornDPConciliarLctoCtb::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const int empresa = EmpresaAtiva();
    if (empresa <= 0) throw fw::ENError("Código da empresa inválido!");
    GetSessao().ExigirEmpresa(empresa);
    const auto inicio = Param("pDataInicial").TentarData();
    const auto fim = Param("pDataFinal").TentarData();
    if (!inicio) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (!fim) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    if (*inicio > *fim) throw fw::EnParam("pDataInicial", "Data inicial maior que data final!");
}

FiltroConciliacaoLctoCtb TVornDPConciliarLctoCtb::LerFiltro() {
    const auto texto = [&](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto sim = [&](const char* alias) { return texto(alias) == "1"; };
    const int ordem = fw::InteiroOuZero(texto("pOrdenar"));
    return {.empresa = EmpresaAtiva(),
            .dataInicial = *Param("pDataInicial").TentarData(),
            .dataFinal = *Param("pDataFinal").TentarData(),
            .contas = texto("pContaCtb"),
            .contrapartidas = texto("pContaCtbContra"),
            .estabs = texto("pCodigoEstab"),
            .numDocumento = texto("pNumDocumento"),
            .usuario = texto("pCodigoUsuario"),
            .origens = texto("pCodigoOrigLctoCtb"),
            .lotes = texto("pCodigoLoteCtb"),
            .historicos = texto("pCodigoHist"),
            .complemento = texto("pComplHistorico"),
            .exibirConcNormal = sim("pExibirConcNormal"),
            .exibirConcBanc = sim("pExibirConcBanc"),
            .conciliarContraAuto = sim("pConciliarContraAuto"),
            .ordem = ordem >= 1 && ordem <= 4 ? ordem : 1};
}

// The running balance means something only over every side of the period in date order; the browser
// always shows it.
bool TVornDPConciliarLctoCtb::ExibeSaldo() const {
    return ExibeSaldoConciliarLcto(conciliacao_.Filtro());
}

void TVornDPConciliarLctoCtb::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    const auto filtro = LerFiltro();
    conciliacao_.Carregar(GetSessao(), filtro, ExibeSaldoConciliarLcto(filtro));
    frameSaldo_ = {};
    PreencherGrade();
    FControleConciliarLctoCtb->ContainerLayout(layout_).PowerParam(Painel()).FrameSaldo(frameSaldo_);
    FControleConciliarLctoCtb->AtualizarPeriodo();
    MostrarTotal();
    FControleConciliarLctoCtb->AtualizarSaldos(conciliacao_.Saldos());
    SetTemAlteracao(false);
    SetActionGravar(true);
}

void TVornDPConciliarLctoCtb::PreencherGrade() {
    auto& grade = Resultado(kResultadoConciliarLctoCtb);
    grade.FieldByName("Saldo").SetVisible(ExibeSaldo());
    preenchendo_ = true;
    try {
        grade.EmptyDataSet();
        const auto empresa = std::to_string(conciliacao_.Filtro().empresa);
        for (const auto& l : conciliacao_.Linhas()) {
            grade.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(grade.FieldByName(nome), v);
            };
            campo("Conciliar", l.marcada ? 1 : 0);
            campo("DataLctoCtb", l.data);
            campo("ChaveLctoCtb", static_cast<long long>(l.chave));
            campo("ContaCtb", static_cast<long long>(l.conta));
            if (l.contrapartida != 0) campo("Contrapartida", static_cast<long long>(l.contrapartida));
            campo(l.origem == 'D' ? "Debito" : "Credito", l.valor);
            campo("HistoricoFormat", l.historico);
            campo("Historico", l.complemento);
            campo("LctoConcil", l.flag - '0');
            campo("Origem", std::string(1, l.origem));
            campo("CodigoEstab", l.apelidoEstab);
            campo("CodigoEstabInt", l.estab);
            campo("CodigoEmpresa", empresa);
            campo("CodigoHistCtb", static_cast<long long>(l.codigoHist));
            campo("ValorOrdem", l.valor);
            if (l.saldo) campo("Saldo", *l.saldo);
            campo("ConciliarOriginal", l.marcadaLida ? "1" : "0");
            campo("AlteradoStyle", l.Estilo());
            grade.Post();
        }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    grade.First();
}

void TVornDPConciliarLctoCtb::MostrarTotal() {
    const auto& t = conciliacao_.Totais();
    FControleConciliarLctoCtb->AtualizarTotais(t.quantidade, t.debito, t.credito);
}

// Row i of the grid is line i: the rows whose mark differs from what was written last are the user's.
void TVornDPConciliarLctoCtb::AplicarMarcas() {
    auto& grade = Resultado(kResultadoConciliarLctoCtb);
    std::vector<std::pair<std::size_t, bool>> mudancas;
    std::size_t i = 0;
    for (grade.First(); !grade.Eof() && i < conciliacao_.Linhas().size(); grade.Next(), ++i) {
        const auto& campo = grade.FieldByName("Conciliar");
        const bool marcada = !campo.IsNull() && campo.AsInt64() == 1;
        if (marcada != conciliacao_.Linhas()[i].marcada) mudancas.emplace_back(i, marcada);
    }
    for (const auto& [linha, marcada] : mudancas)
        conciliacao_.Marcar(linha, marcada);
    if (!mudancas.empty()) SetTemAlteracao(true);
    PreencherGrade();
    MostrarTotal();
}

void TVornDPConciliarLctoCtb::AlternarLinha(std::size_t linha) {
    conciliacao_.Alternar(linha);
    SetTemAlteracao(true);
    PreencherGrade();
    MostrarTotal();
}

void TVornDPConciliarLctoCtb::ExecutarMarcas(ComandoMarcas comando) {
    AplicarMarcas();
    conciliacao_.Executar(comando);
    SetTemAlteracao(true);
    PreencherGrade();
    MostrarTotal();
}

void TVornDPConciliarLctoCtb::Selecionar() {
    Executar();
}

void TVornDPConciliarLctoCtb::Salvar() {
    AplicarMarcas();
    if (!fw::EhCloud() && !pTeveAlteracao()) return;
    SetTemAlteracao(false);
    GravarConciliacaoLctoCtb(GetSessao(), conciliacao_.Filtro().empresa, conciliacao_.Linhas());
    Selecionar();
}

void TVornDPConciliarLctoCtb::MarcarTodasESalvar(bool marcar) {
    AplicarMarcas();
    for (std::size_t i = 0; i < conciliacao_.Linhas().size(); ++i)
        if (conciliacao_.Linhas()[i].marcada != marcar) conciliacao_.Marcar(i, marcar);
    SetTemAlteracao(true);
    GravarConciliacaoLctoCtb(GetSessao(), conciliacao_.Filtro().empresa, conciliacao_.Linhas());
    SetTemAlteracao(false);
    Selecionar();
}

void TVornDPConciliarLctoCtb::CancelarMarcas() {
    conciliacao_.Cancelar();
    SetTemAlteracao(false);
    PreencherGrade();
    MostrarTotal();
}

void TVornDPConciliarLctoCtb::actGravarExecute() {
    Salvar();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPConciliarLctoCtb::actCancelarExecute() {
    CancelarMarcas();
    TnDMPowerParamTab::actCancelarExecute();
}

void TVornDPConciliarLctoCtb::AbrirLcto() {
    auto& grade = Resultado(kResultadoConciliarLctoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.RecNo() < 1) return;
    const auto linha = static_cast<std::size_t>(grade.RecNo() - 1);
    if (linha >= conciliacao_.Linhas().size()) return;
    const auto& l = conciliacao_.Linhas()[linha];
    const int empresa = conciliacao_.Filtro().empresa;
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa, l.data, l.data); !recusa.empty())
        throw fw::EnParam("pDataInicial", recusa);
    const auto chave = l.chave;
    if (!fw::AbrirLctoCtbPorChave(empresa, chave)) return;
    // What the entry screen changed (value, accounts, a deletion) shows at once; pending marks are kept
    // only when there are none.
    if (!pTeveAlteracao()) Selecionar();
}

void TVornDPConciliarLctoCtb::NovoLancamento() {
    auto& grade = Resultado(kResultadoConciliarLctoCtb);
    if (!grade.Active() || grade.IsEmpty() || grade.RecNo() < 1) return;
    const auto linha = static_cast<std::size_t>(grade.RecNo() - 1);
    if (linha >= conciliacao_.Linhas().size()) return;
    const auto& l = conciliacao_.Linhas()[linha];
    if (l.chave <= 0) return;
    if (const auto recusa = fw::VerificarPeriodoUsuario(conciliacao_.Filtro().empresa, l.data, l.data);
        !recusa.empty())
        throw fw::EnParam("pDataInicial", recusa);
    // The new entry is typed by the user on the entry register: its checks, its save.
    const auto novo = NovoLctoCtbBaseado(GetSessao(), l.chave, "Individual", "CB");
    if (novo.noCliente || !novo.existe) return;
    if (fw::nMessageDlg("Deseja recalcular os saldos das contas contábeis?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "TVornDPConciliarLctoCtb.Recalcular") == 0)
        Selecionar();
}

std::vector<fw::CartaoCalculado> TVornDPConciliarLctoCtb::CartoesCalculados(std::string_view nome) const {
    if (nome != kResultadoConciliarLctoCtb) return {};
    const auto& t = conciliacao_.Totais();
    std::vector<fw::CartaoCalculado> cartoes;
    // The account's balances when the panel names one account.
    const auto contas = conciliacao_.Filtro().contas;
    std::int64_t conta = 0;
    const auto [fim, erro] = std::from_chars(contas.data(), contas.data() + contas.size(), conta);
    if (!contas.empty() && erro == std::errc() && fim == contas.data() + contas.size())
        if (const auto* s = conciliacao_.Saldo(conta))
            cartoes = {
                {.nome = "Widget6", .titulo = "Saldo Anterior", .valor = CartaoConciliarLcto(s->anterior)},
                {.nome = "Widget7", .titulo = "Débitos", .valor = CartaoConciliarLcto(s->debito)},
                {.nome = "Widget8", .titulo = "Créditos", .valor = CartaoConciliarLcto(s->credito)},
                {.nome = "Widget9", .titulo = "Saldo Atual", .valor = CartaoConciliarLcto(s->atual)}};
    cartoes.push_back({.nome = "Widget2",
                       .titulo = "Lançamentos Conciliados",
                       .valor = std::to_string(t.quantidade),
                       .formato = "#,##0"});
    cartoes.push_back({.nome = "Widget3", .titulo = "Total Débitos", .valor = CartaoConciliarLcto(t.debito)});
    cartoes.push_back(
        {.nome = "Widget4", .titulo = "Total Créditos", .valor = CartaoConciliarLcto(t.credito)});
    const auto diferenca = fw::RoundValor(t.Diferenca(), 2);
    cartoes.push_back({.nome = "Widget5",
                       .titulo = "Diferença",
                       .valor = CartaoConciliarLcto(diferenca),
                       .cor = diferenca.IsZero() ? "black" : "red"});
    return cartoes;
}

// The balances of an account and its counter account for the page: the company is the session's, the
// dates ISO texts and the accounts whole numbers, each refused on its member otherwise.
nlohmann::json TVornDPConciliarLctoCtb::AtualuizaTotalizadorCloudAjax(const nlohmann::json& parametros) {
    const int empresa = EmpresaAtiva();
    GetSessao().ExigirEmpresa(empresa);
    const auto contaTexto = MembroConciliarLcto(parametros, "pCONTACTB");
    const auto cpartTexto = MembroConciliarLcto(parametros, "pCONTRAPARTIDA");
    const auto conta = InteiroConciliarLcto(contaTexto, "pCONTACTB");
    const auto contrapartida = cpartTexto.empty() ? std::optional<std::int64_t>()
                                                  : InteiroConciliarLcto(cpartTexto, "pCONTRAPARTIDA");
    const auto inicio = DataIsoConciliarLcto(MembroConciliarLcto(parametros, "pDATAINICIAL"), "pDATAINICIAL");
    const auto fim = DataIsoConciliarLcto(MembroConciliarLcto(parametros, "pDATAFINAL"), "pDATAFINAL");
    const auto estabs = MembroConciliarLcto(parametros, "pCODIGOESTAB");
    try {
        std::vector<fw::Variant> descarte;
        fw::FiltroIntervaloVinculado("CODIGOESTAB", estabs, descarte);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCODIGOESTAB", e.what());
    }
    auto& motor = fw::CriarDMComo<fw::TnDMPowerParam>(kMotorConciliarLcto, nullptr, kTagMotorConciliarLcto);
    struct Destruir {
        ~Destruir() { fw::DestruirDM(kMotorConciliarLcto, kTagMotorConciliarLcto); }
    } destruir;
    motor.LimparParamsINI();
    motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                         {"pCodigoEstab", estabs},
                         {"pContaCtb", contaTexto + ";" + cpartTexto},
                         {"pClassifConta", ""},
                         {"pDataInicial", inicio.ToISO()},
                         {"pDataFinal", fim.ToISO()},
                         {"pTotalizarSintetica", "0"},
                         {"pRelacionarEstab", "0"},
                         {"pTipoAgruparData", "0"},
                         {"pConsiderarFiltroLctoCtb", "0"}});
    motor.Executar();
    auto& r = motor.Resultado("nClientDataSet");
    std::map<std::int64_t, SaldoContaConciliacao> saldos;
    const auto valor = [&](const char* nome) {
        const auto& c = r.FieldByName(nome);
        return c.IsNull() ? fw::Decimal() : c.AsDecimal();
    };
    const auto texto = [&](const char* nome) {
        const auto& c = r.FieldByName(nome);
        return c.IsNull() ? std::string() : c.AsString();
    };
    for (r.First(); !r.Eof(); r.Next())
        saldos.try_emplace(r.FieldByName("CONTACTB").AsInt64(),
                           SaldoContaConciliacao{texto("CLASSIFCONTA"), texto("DESCRCONTA"),
                                                 valor("SALDOANTERIOR"), valor("DEBITO"), valor("CREDITO"),
                                                 valor("SALDOATUAL")});
    nlohmann::json saida{{"SaldoAnterior", ""}, {"Debito", ""}, {"Credito", ""}, {"SaldoAtual", ""}};
    if (const auto it = saldos.find(conta); it != saldos.end()) {
        const auto& s = it->second;
        saida["SaldoAnterior"] = fw::FormatFloat(kFormatoSaldoConciliarLcto, s.anterior);
        saida["Debito"] = fw::FormatFloat(kFormatoSaldoConciliarLcto, s.debito);
        saida["Credito"] = fw::FormatFloat(kFormatoSaldoConciliarLcto, s.credito);
        saida["SaldoAtual"] = fw::FormatFloat(kFormatoSaldoConciliarLcto, s.atual);
        saida["DescriConta"] = "Conta: " + DescricaoContaConciliarLcto(s, conta);
    }
    if (!contrapartida)
        saida["DescriContrapartida"] = "Contrapartida: ";
    else if (const auto it = saldos.find(*contrapartida); it != saldos.end())
        saida["DescriContrapartida"] =
            "Contrapartida: " + DescricaoContaConciliarLcto(it->second, *contrapartida);
    return saida;
}

// The accounts of one entry of the session's company: a key of another company reads nothing.
nlohmann::json TVornDPConciliarLctoCtb::GetContaCredDebAjax(const nlohmann::json& parametros) {
    const int empresa = EmpresaAtiva();
    GetSessao().ExigirEmpresa(empresa);
    if (const auto pedida = MembroConciliarLcto(parametros, "CODIGOEMPRESA");
        !pedida.empty() && InteiroConciliarLcto(pedida, "CODIGOEMPRESA") != empresa)
        throw fw::EnParam("CODIGOEMPRESA", "O lançamento pedido não é da empresa ativa.");
    const auto chave = InteiroConciliarLcto(MembroConciliarLcto(parametros, "CHAVELCTOCTB"), "CHAVELCTOCTB");
    const auto rs =
        GetSessao().GetConexao().ExecuteQuery("select CONTACTBCRED, CONTACTBDEB from LCTOCTB where "
                                              "CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = "
                                              ":pChaveLctoCtb",
                                              {fw::Variant(empresa), fw::Variant(chave)});
    const auto conta = [&](int coluna) -> std::int64_t {
        if (rs->RecordCount() == 0 || rs->Valor(0, coluna).IsNull()) return -1;
        return rs->Valor(0, coluna).AsInt64();
    };
    return {{"ContaCtb", conta(0)}, {"ContraPartida", conta(1)}};
}

static const fw::RegistrarClasse<TVornDPConciliarLctoCtb> regDPConciliarLctoCtb{
    kClasseDPConciliarLctoCtb, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConciliarLctoCtb, kClasseDPConciliarLctoCtb)};

} // namespace vorn
