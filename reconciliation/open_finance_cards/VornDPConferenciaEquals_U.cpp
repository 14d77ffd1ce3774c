#include "reconciliation/open_finance_cards/VornDPConferenciaEquals_U.h"

#include "framework/base/Erros.h"
#include "framework/data/LinhaAcrescida.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/AberturaLctoCtb.h"
#include "framework/dm/ConferenciaDadosEquals.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TelasResultado.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kMenuConferenciaEquals = "00 Áreas de Trabalho\\02 Conciliação de Cartão\\";
constexpr const char* kAcaoGerarEquals = "nActGerarLancamentos";
constexpr const char* kAcaoExcluirEquals = "nActExcluirLancamentos";
constexpr const char* kAcaoAbrirEquals = "nActAbrirLctoContabil";

fw::CampoResultado TextoConfEquals(const char* nome, const char* caption, int tamanho) {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

fw::CampoResultado InteiroConfEquals(const char* nome, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::Integer, .caption = caption};
}

fw::CampoResultado ValorConfEquals(const char* nome, const char* caption) {
    auto campo = fw::CampoValorResultado(nome, caption);
    campo.formato = "#,##0.00";
    return campo;
}

fw::CampoResultado DataConfEquals(const char* nome) {
    return {.nome = nome, .tipo = fw::TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"};
}

std::vector<fw::CampoResultado> CamposDadosEquals() {
    return {InteiroConfEquals("SELECIONADO", "Selecionado"),
            DataConfEquals("DATALCTOFIS"),
            TextoConfEquals("NOMEBANDEIRA", "Bandeira", 50),
            ValorConfEquals("VALORBRUTO", "Valor Bruto"),
            ValorConfEquals("TAXA", "Valor Taxa"),
            ValorConfEquals("VALORLIQUIDO", "Valor Líquido"),
            TextoConfEquals("DIFERENCA", "Diferença na Taxa Praticada", 3),
            TextoConfEquals("DESCTIPOVENDA", "Forma de Pagamento", 20),
            TextoConfEquals("BANCO", "Banco", 60),
            TextoConfEquals("AGENCIA", "Agência", 20),
            TextoConfEquals("CONTACORRENTE", "Conta Corrente", 20),
            InteiroConfEquals("CONCILIADO"),
            InteiroConfEquals("STYLE"),
            TextoConfEquals("ID", "", 80),
            InteiroConfEquals("CODIGOEMPRESA"),
            InteiroConfEquals("CODIGOESTAB")};
}

std::vector<fw::CampoResultado> CamposLctosEquals() {
    return {InteiroConfEquals("SELECIONADO", "Selecionado"),
            InteiroConfEquals("CODIGOEMPRESA"),
            {.nome = "CHAVELCTOCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Código"},
            DataConfEquals("DATALCTOCTB"),
            TextoConfEquals("HISTORICO", "Histórico", 255),
            TextoConfEquals("CONTACTBDEB", "Débito", 20),
            TextoConfEquals("CONTACTBCRED", "Crédito", 20),
            ValorConfEquals("VALORLCTOCTB", "Valor"),
            TextoConfEquals("ID", "", 80),
            InteiroConfEquals("STYLE"),
            InteiroConfEquals("CONCILIADO"),
            InteiroConfEquals("CODIGOESTAB")};
}

const fw::DeclaracaoProcesso kDeclDPConferenciaEquals{
    .caption = "Conferência",
    .itens = {{.alias = "pTipoMovimento",
               .caption = "Tipo de Movimento",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Vendas=0;Recebimentos=1;Antecipação=2"},
              {.alias = "pOperadora",
               .caption = "Operadora",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOOPERADORA",
               .requerido = true},
              // Empty or 0: every brand; advances have none.
              {.alias = "pBandeira",
               .caption = "Bandeira",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOBANDEIRA",
               .regras = {.habilitado = "DIFERENTE ( PTIPOMOVIMENTO , 2 )",
                          .limpar = "IGUAL ( PTIPOMOVIMENTO , 2 )"},
               .conferirConsulta = false},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false}},
    .resultados = {{.nome = kResultadoDadosEquals,
                    .campos = CamposDadosEquals(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "nActMarcarDadosEquals"}},
                   {.nome = kResultadoLctosEquals,
                    .campos = CamposLctosEquals(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt,
                    .edicao = fw::EdicaoResultado{.acaoSalvar = "nActMarcarLctosEquals"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kMenuConferenciaEquals,
               .caption = "Conferência",
               .ordem = 3,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao"}},
};

// 0 reconciled, 1 marked, 2 both, 3 neither.
int EstiloConfEquals(int selecionado, int conciliado) {
    if (conciliado == 1) return selecionado == 1 ? 2 : 0;
    return selecionado == 1 ? 1 : 3;
}

std::string ValorCartaoConfEquals(const fw::Decimal& v) {
    return fw::RoundValor(v, 2).Rescale(2).ToString();
}

// Only the mark is typed; every other column is the conference's.
void PrepararGradeConfEquals(fw::TnClientDataSet& grade) {
    for (auto& campo : grade.Fields())
        if (campo.Nome() != "SELECIONADO") campo.SetReadOnly(true);
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOESTAB", "CONCILIADO", "ID", "STYLE"})
        if (auto* campo = grade.FindField(nome)) campo->SetVisible(false);
    grade.FieldByName("SELECIONADO").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(), "Informe 1 para selecionar a linha ou 0 para deixá-la.");
    });
}

// While the process fills a grid: its rows are the grid's base, as a load's are, not changes in its log (the
// marks made on them later are).
class CargaGradeConfEquals {
public:
    explicit CargaGradeConfEquals(fw::TnClientDataSet& grade)
        : grade_(grade), registrar_(grade.LogChanges()) {
        grade_.LogChanges(false);
    }
    ~CargaGradeConfEquals() { grade_.LogChanges(registrar_); }
    CargaGradeConfEquals(const CargaGradeConfEquals&) = delete;
    CargaGradeConfEquals& operator=(const CargaGradeConfEquals&) = delete;

private:
    fw::TnClientDataSet& grade_;
    bool registrar_;
};

// Appends `n` rows to a grid in one pass: `preencher(i, por)` hands row i's values of the fields `nomes`
// to `por`, one call each in their order; the style a row's save would give it is among them.
template <std::size_t N, class Preencher>
void AcrescentarGradeConfEquals(fw::TnClientDataSet& grade, const std::array<const char*, N>& nomes,
                                std::size_t n, const Preencher& preencher) {
    const auto dados = fw::PosicoesDados(grade);
    std::array<std::size_t, N> posicoes{};
    for (std::size_t k = 0; k < N; ++k)
        posicoes[k] = fw::PosicaoDados(dados, grade, nomes[k]);
    const CargaGradeConfEquals carga(grade);
    grade.AcrescentarLinhasTipadas([&](std::size_t i, fw::LinhaAcrescida& linha) {
        if (i >= n) return false;
        std::size_t k = 0;
        // Each value straight into its field's column, by its type: no value or row of values in between.
        preencher(i, [&](const auto& valor) {
            using T = std::decay_t<decltype(valor)>;
            const std::size_t pos = posicoes.at(k++);
            if constexpr (std::is_integral_v<T>)
                linha.SetInteiro(pos, valor);
            else if constexpr (std::is_same_v<T, fw::Decimal>)
                linha.SetDecimal(pos, valor);
            else if constexpr (std::is_convertible_v<const T&, std::string_view>)
                linha.SetTexto(pos, valor);
            else
                linha.SetValor(pos, fw::Variant(valor));
        });
        return true;
    });
}

} // namespace

TVornDPConferenciaEquals::TVornDPConferenciaEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConferenciaEquals), conferencia_(s) {
    for (const char* nome : {kResultadoDadosEquals, kResultadoLctosEquals}) {
        auto& grade = Resultado(nome);
        PrepararGradeConfEquals(grade);
        // Only the rows listed are marked: the grids are filled in bulk, never row by row.
        grade.SetEvento(fw::Evento::BeforeInsert, [](fw::TnClientDataSet&) { throw fw::EAbort(); });
        grade.SetEvento(fw::Evento::BeforePost, [](fw::TnClientDataSet& ds) {
            fw::GravarAutomatico(ds.FieldByName("STYLE"),
                                 fw::Variant(EstiloConfEquals(ds.FieldByName("SELECIONADO").AsInteger(),
                                                              ds.FieldByName("CONCILIADO").AsInteger())));
        });
    }
    // The marks stay in the grids until an action takes them; each side's marks are followed on the other.
    AddAction("nActMarcarDadosEquals", "Selecionar", [this](fw::TnAction&) { MarcarLctosDosCartoes(); });
    AddAction("nActMarcarLctosEquals", "Selecionar", [this](fw::TnAction&) { MarcarCartoesDosLctos(); });
    AddAction(kAcaoGerarEquals, "Gerar Lançamentos", [this](fw::TnAction&) { GerarLancamentos(); });
    AddAction(kAcaoExcluirEquals, "Excluir", [this](fw::TnAction&) { ExcluirLancamentos(); });
    fw::PublicarAcaoDoResultado(*this, kAcaoGerarEquals, kResultadoDadosEquals);
    fw::PublicarAcaoDoResultado(*this, kAcaoExcluirEquals, kResultadoLctosEquals);
    AddAction(kAcaoAbrirEquals, "Abrir lançamento", [this](fw::TnAction&) {
        AbrirLcto();
    }).SetHint("Abrir o lançamento da linha na tela de lançamentos contábeis");
    fw::PublicarAcaoDoResultado(*this, kAcaoAbrirEquals, kResultadoLctosEquals);
}

TConferenciaDadosEqualsParams TVornDPConferenciaEquals::LerPainel() {
    const auto inteiro = [this](const char* alias) {
        return Param(alias).GetAsString().empty() ? 0 : Param(alias).GetAsInteger();
    };
    const int tipo = inteiro("pTipoMovimento");
    if (tipo < 0 || tipo > 2) throw fw::EnParam("pTipoMovimento", "Informe o tipo de movimento.");
    TConferenciaDadosEqualsParams p{.TipoMovimento = static_cast<TipoMovimentoEquals>(tipo),
                                    .CodigoEmpresa = inteiro("pCodigoEmpresa"),
                                    .CodigoOperadora = inteiro("pOperadora"),
                                    .CodigoBandeira = inteiro("pBandeira"),
                                    .DataInicial = Param("pDataInicial").GetAsDate(),
                                    .DataFinal = Param("pDataFinal").GetAsDate()};
    if (p.DataFinal < p.DataInicial)
        throw fw::EnParam("pDataFinal", "A Data Final deve ser maior ou igual à Data Inicial.");
    return p;
}

void TVornDPConferenciaEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    conferencia_.Carregar(LerPainel());
    MostrarColunasDoTipo();
    PreencherGrades();
    InformarTela();
}

// The card columns that fit the kind of movement, for every grid over the result.
void TVornDPConferenciaEquals::MostrarColunasDoTipo() {
    auto& dados = Resultado(kResultadoDadosEquals);
    for (const auto& [campo, visivel] :
         fw::ColunasTipoMovimentoEquals(static_cast<int>(conferencia_.Params().TipoMovimento)))
        dados.FieldByName(campo).SetVisible(visivel);
}

// The screen's boxes and card columns, when the process has its screen.
void TVornDPConferenciaEquals::InformarTela() {
    auto* tela = dynamic_cast<fw::IFPConferenciaDadosEquals*>(fw::TelaResultadoDo(*this));
    if (tela == nullptr) return;
    const auto tipo = conferencia_.Params().TipoMovimento;
    tela->MostrarValoresBrutoLiquido(tipo != TipoMovimentoEquals::Recebimentos);
    tela->ConfigurarColunasTipoMovimento(static_cast<int>(tipo));
    const auto& cartao = conferencia_.TotaisCartao();
    tela->SetValorBrutoEquals(cartao.bruto);
    // Receipts show their total in the middle box.
    tela->SetValorTaxaEquals(tipo == TipoMovimentoEquals::Recebimentos ? cartao.liquido : cartao.taxa);
    tela->SetValorLiquidoEquals(cartao.liquido);
    const auto& contabeis = conferencia_.TotaisContabeis();
    tela->SetValorTotalLctosContabeis(contabeis.bruto);
    tela->SetValorTaxaLctosContabeis(tipo == TipoMovimentoEquals::Recebimentos ? contabeis.bruto
                                                                               : contabeis.taxa);
    tela->SetValorLiquidoLctosContabeis(contabeis.liquido);
}

void TVornDPConferenciaEquals::Carregar() {
    conferencia_.Carregar(conferencia_.Params());
    PreencherGrades();
    InformarTela();
}

void TVornDPConferenciaEquals::PreencherGrades() {
    auto& dados = Resultado(kResultadoDadosEquals);
    auto& lctos = Resultado(kResultadoLctosEquals);
    const auto& linhas = conferencia_.Linhas();
    dados.EmptyDataSet();
    AcrescentarGradeConfEquals(
        dados,
        std::array{"SELECIONADO", "DATALCTOFIS", "NOMEBANDEIRA", "VALORBRUTO", "TAXA", "VALORLIQUIDO",
                   "DIFERENCA", "DESCTIPOVENDA", "BANCO", "AGENCIA", "CONTACORRENTE", "CONCILIADO", "ID",
                   "CODIGOEMPRESA", "CODIGOESTAB", "STYLE"},
        linhas.size(), [&](std::size_t i, const auto& por) {
            const auto& l = linhas[i];
            por(0);
            por(l.data);
            por(l.nomeBandeira);
            por(l.bruto);
            por(l.taxa);
            por(l.liquido);
            por(std::string_view(l.diferenca == 1 ? "Sim" : "Não"));
            por(l.descTipoVenda);
            por(l.banco > 0 ? fmt::format("{} - {}", l.banco, l.nomeBanco) : std::string());
            por(l.agencia);
            por(l.contaCorrente);
            por(l.conciliado);
            por(l.id);
            por(l.empresa);
            por(l.estab);
            por(EstiloConfEquals(0, l.conciliado));
        });
    const auto& lancamentos = conferencia_.Lctos();
    lctos.EmptyDataSet();
    const auto conta = [](std::int64_t c) { return c != 0 ? std::to_string(c) : std::string(); };
    AcrescentarGradeConfEquals(lctos,
                               std::array{"SELECIONADO", "CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB",
                                          "HISTORICO", "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB", "ID",
                                          "CONCILIADO", "CODIGOESTAB", "STYLE"},
                               lancamentos.size(), [&](std::size_t i, const auto& por) {
                                   const auto& l = lancamentos[i];
                                   por(0);
                                   por(l.empresa);
                                   por(l.chave);
                                   por(l.data);
                                   por(l.historico);
                                   por(conta(l.contaDeb));
                                   por(conta(l.contaCred));
                                   por(l.valor);
                                   por(l.id);
                                   por(0);
                                   por(l.estab);
                                   por(EstiloConfEquals(0, 0));
                               });
    dados.First();
    lctos.First();
}

std::vector<std::size_t> TVornDPConferenciaEquals::Marcadas(const char* resultado) {
    auto& grade = Resultado(resultado);
    std::vector<std::size_t> marcadas;
    std::size_t i = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++i)
        if (grade.FieldByName("SELECIONADO").AsInteger() == 1) marcadas.push_back(i);
    return marcadas;
}

namespace {

// Sets the row's mark and tie, posting only a row that changes (its style follows on post).
void MarcarLinhaConfEquals(fw::TnClientDataSet& ds, int selecionado, std::optional<int> conciliado) {
    const bool muda = ds.FieldByName("SELECIONADO").AsInteger() != selecionado ||
                      (conciliado && ds.FieldByName("CONCILIADO").AsInteger() != *conciliado);
    if (!muda) return;
    ds.Edit();
    ds.FieldByName("SELECIONADO").SetValue(fw::Variant(selecionado));
    if (conciliado) fw::GravarAutomatico(ds.FieldByName("CONCILIADO"), fw::Variant(*conciliado));
    ds.Post();
}

} // namespace

void TVornDPConferenciaEquals::MarcarLctosDosCartoes() {
    auto& dados = Resultado(kResultadoDadosEquals);
    auto& lctos = Resultado(kResultadoLctosEquals);
    // Only a card row that has its entries carries marks over.
    std::map<std::string, int> marcaPorChave;
    for (dados.First(); !dados.Eof(); dados.Next())
        if (dados.FieldByName("CONCILIADO").AsInteger() == 1)
            marcaPorChave[dados.FieldByName("ID").AsString()] = dados.FieldByName("SELECIONADO").AsInteger();
    for (lctos.First(); !lctos.Eof(); lctos.Next())
        if (const auto it = marcaPorChave.find(lctos.FieldByName("ID").AsString()); it != marcaPorChave.end())
            MarcarLinhaConfEquals(lctos, it->second, it->second);
    dados.First();
    lctos.First();
}

void TVornDPConferenciaEquals::MarcarCartoesDosLctos() {
    auto& dados = Resultado(kResultadoDadosEquals);
    auto& lctos = Resultado(kResultadoLctosEquals);
    std::set<std::string> chavesMarcadas;
    for (lctos.First(); !lctos.Eof(); lctos.Next())
        if (lctos.FieldByName("SELECIONADO").AsInteger() == 1)
            chavesMarcadas.insert(lctos.FieldByName("ID").AsString());
    std::set<std::string> chavesDosCartoes;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (dados.FieldByName("CONCILIADO").AsInteger() != 1) continue;
        const auto chave = dados.FieldByName("ID").AsString();
        chavesDosCartoes.insert(chave);
        MarcarLinhaConfEquals(dados, chavesMarcadas.count(chave) ? 1 : 0, std::nullopt);
    }
    // An entry of a marked card row is marked and tied with it; one of no marked row is untied.
    for (lctos.First(); !lctos.Eof(); lctos.Next()) {
        const auto chave = lctos.FieldByName("ID").AsString();
        if (chavesMarcadas.count(chave) && chavesDosCartoes.count(chave))
            MarcarLinhaConfEquals(lctos, 1, 1);
        else if (!chavesMarcadas.count(chave))
            MarcarLinhaConfEquals(lctos, lctos.FieldByName("SELECIONADO").AsInteger(), 0);
    }
    dados.First();
    lctos.First();
}

void TVornDPConferenciaEquals::GerarLancamentos() {
    if (Resultado(kResultadoDadosEquals).IsEmpty())
        throw fw::ENError("Não há dados para Gerar Lançamentos, Executar a rotina (F9)!");
    ControleMensagem().Limpar();
    const auto resultado = conferencia_.Gerar(Marcadas(kResultadoDadosEquals));
    for (const auto& erro : resultado.erros)
        MsgTree(fw::TipoMensagem::Erro, erro);
    if (resultado.geradas > 0 && resultado.erros.empty())
        MsgTree(fw::TipoMensagem::Sucesso, "Operação Concluída!");
    Carregar();
}

void TVornDPConferenciaEquals::ExcluirLancamentos() {
    const auto marcados = Marcadas(kResultadoLctosEquals);
    if (marcados.empty()) return;
    if (fw::nMessageDlg("Esta ação irá excluir os Lançamentos Contábeis. Confirma a exclusão dos itens "
                        "selecionado?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ConfirmarExclusaoLctoEquals") != 0)
        return;
    conferencia_.Excluir(marcados);
    Carregar();
}

void TVornDPConferenciaEquals::AbrirLcto() {
    auto& grade = Resultado(kResultadoLctosEquals);
    if (!grade.Active() || grade.IsEmpty() || grade.RecNo() < 1) return;
    const auto linha = static_cast<std::size_t>(grade.RecNo() - 1);
    if (linha >= conferencia_.Lctos().size()) return;
    const auto& l = conferencia_.Lctos()[linha];
    fw::AbrirLctoCtbPorChave(l.empresa, static_cast<long long>(l.chave),
                             fmt::format("O lançamento {} não foi encontrado.", l.chave));
}

// The screen's boxes as the browser's cards: receipts show only their total.
std::vector<fw::CartaoCalculado> TVornDPConferenciaEquals::CartoesCalculados(std::string_view nome) const {
    const bool recebimentos = conferencia_.Params().TipoMovimento == TipoMovimentoEquals::Recebimentos;
    const bool dados = nome == kResultadoDadosEquals;
    if (!dados && nome != kResultadoLctosEquals) return {};
    const auto& t = dados ? conferencia_.TotaisCartao() : conferencia_.TotaisContabeis();
    const auto& caixas = dados ? fw::kCaixasDadosEquals : fw::kCaixasLctosContabeis;
    const std::array<const char*, 3> nomes =
        dados ? std::array{"EqualsValorBruto", "EqualsValorTaxa", "EqualsValorLiquido"}
              : std::array{"LctoContabilTotal", "LctoContabilTaxa", "LctoContabilLiquido"};
    const auto cartao = [&](std::size_t i, std::string_view titulo, const fw::Decimal& valor) {
        return fw::CartaoCalculado{.nome = nomes[i],
                                   .titulo = std::string(titulo),
                                   .valor = ValorCartaoConfEquals(valor),
                                   .formato = std::string(fw::kFormatoValorConferenciaEquals)};
    };
    if (recebimentos) return {cartao(0, fw::kCaixaTotalRecebimentosEquals, dados ? t.liquido : t.bruto)};
    return {cartao(0, caixas[0], t.bruto), cartao(1, caixas[1], t.taxa), cartao(2, caixas[2], t.liquido)};
}

static const fw::RegistrarClasse<TVornDPConferenciaEquals> regDPConferenciaEquals{
    "TVornDPConferenciaEquals", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConferenciaEquals, "TVornDPConferenciaEquals")};

} // namespace vorn
