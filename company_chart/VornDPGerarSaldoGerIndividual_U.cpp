#include "company_chart/VornDPGerarSaldoGerIndividual_U.h"

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace vorn {

namespace gerar_saldo_ger {

using fw::Data;
using fw::Decimal;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseSaldoCtb = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagSaldoCtb = "GerarSaldoGerIndividual";

const fw::DeclaracaoProcesso kDeclaracao{
    .caption = "Gerar Saldos Gerenciais - Individual",
    .itens =
        {
            {.alias = "pTipoSaldoCtb",
             .caption = "Tipo Saldo Contábil",
             .tipo = TipoItemParam::Inteiro,
             .reset = "",
             .visivel = false},
            {.alias = "pListarCentroSint",
             .tipo = TipoItemParam::Inteiro,
             .padrao = "0",
             .reset = "0",
             .visivel = false},
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .reset = "",
             .conferirConsulta = true},
            {.alias = "pCodigoEstab",
             .hint = "Informe o filtro de inclusão das filiais",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .reset = ""},
            {.alias = "pCodigoCentroCusto",
             .hint = "Informe o filtro de inclusão de centros de custo; quando o centro é sintético, são "
                     "incluídos seus subordinados",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOCENTROCUSTO",
             .reset = ""},
            {.alias = "pClassifCentroCusto",
             .caption = "Classificação Centro Custo",
             .hint = "Informe o filtro de inclusão pela classificação do centro de custo",
             .tipo = TipoItemParam::Texto,
             .reset = ""},
            {.alias = "pContaCtb",
             .hint = "Informe o filtro de inclusão de contas; quando a conta é sintética, são incluídas suas "
                     "subordinadas",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CONTACTB",
             .reset = ""},
            {.alias = "pClassifContaCtb",
             .caption = "Classificação Conta Contábil",
             .hint = "Informe o filtro de inclusão pela classificação da conta contábil",
             .tipo = TipoItemParam::Texto,
             .reset = ""},
            fw::ItemDataInicialSaldo(),
            fw::ItemDataFinalSaldo(),
            fw::ItemMoedaSaldo(),
            fw::ItemFiltroOrigemLctoSaldo(),
            {.alias = "pRelacionarEstab",
             .caption = "Relacionar Filiais",
             .hint = "Informe se os valores serão agrupados por estabelecimento",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            fw::ItemTipoAgruparDataSaldo("Nenhuma=0;Diário=1;Mensal=2", "Tipo Agrupamento Data", false),
            {.alias = "pTipoMesclarPlano",
             .caption = "Tipo de Mescla para Planos",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .reset = "1",
             .listaValores = "Centro Custo X Plano Contábil=1;Plano Contábil X Centro Custo=2"},
            {.alias = "pConsiderarFiltroLctoCtb",
             .caption = "Considerar Filtro Lançamentos Contábeis",
             .hint = "Informe se deve ser considerado o filtro dos lançamentos contábeis",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
            {.alias = "pListarContasMovimentoZero",
             .caption = "Listar Contas Movimento Zero",
             .hint = "Informe se deve ser listado as contas com movimentação igual a zero",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            {.alias = "pListaContaSemRateio",
             .caption = "Listar Contas Sem Rateio",
             .hint = "Informe se deve ser listado as contas sem rateio",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            // What the run found, for its callers: never typed.
            {.alias = "pUsouValorCotacaoInvalida",
             .caption = "Usou Valor Cotação Inválida",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .visivel = false,
             .salvar = false},
            {.alias = "pImplSaldoMoedaInvalida",
             .caption = "Implantação de Saldo em Moeda Inválida",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .visivel = false,
             .salvar = false},
            {.alias = "pConsiderarZeramentoGer",
             .caption = "Considerar Zeramento Gerencial",
             .hint = "Informe se deve ser considerado os lançamentos de zeramento gerencial",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
            fw::ItemIdiomaSaldo(),
            {.alias = "pListaCentroTitulo",
             .caption = "Listar Centro de Custo Título",
             .hint = "Informe se deve ser listado os centro de custo Título",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .visivel = false},
            {.alias = "pListarSinteticasSemAnaliticas",
             .caption = "Listar Contas Sintéticas Sem Analíticas",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
            // Callers that read only the movement (the budget balances) spare the read of every earlier
            // line: the previous and current balances then start from zero.
            {.alias = "pSemSaldoAnterior",
             .caption = "Sem Saldo Anterior",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .visivel = false,
             .salvar = false},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "LINHAEMBRANCO", .tipo = fw::TipoCampo::Smallint, .caption = "Linha"},
               {.nome = "CODIGOCENTROCUSTO", .tipo = fw::TipoCampo::Largeint, .caption = "Centro de Custo"},
               {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ID", .tipo = fw::TipoCampo::Integer, .caption = "Id"},
               {.nome = "TIPOCONTA", .tipo = fw::TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "CLASSIFCONTA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "DESCRCONTA", .tipo = fw::TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Estabelecimento"},
               {.nome = "DATASALDO", .tipo = fw::TipoCampo::Date, .caption = "Data do Saldo"},
               fw::CampoValorResultado("SALDOANTERIOR", "Saldo Anterior"),
               fw::CampoValorResultado("DEBITO", "Débito"),
               fw::CampoValorResultado("CREDITO", "Crédito"),
               fw::CampoValorResultado("MOVIMENTO", "Movimento"),
               fw::CampoValorResultado("SALDOATUAL", "Saldo Atual")}}},
    .menus = {{.categoria = "Processos", .caption = "Gerar Saldos Gerenciais - Individual"}},
};

constexpr int kPassosReport = 8;
constexpr int kSintetico = 1;
constexpr int kAnalitico = 2;

enum Valor { kSaldoAnterior, kDebito, kCredito, kMovimento, kSaldoAtual, kQtdValores };
using Valores = std::array<Decimal, kQtdValores>;

enum class Layout { CentroConta = 1, ContaCentro = 2, SemRateio };
enum class ModoData { Nenhum, Dia, Mes };

// A row of the working chart that comes from a chart: a cost centre (layout 1) or an account.
struct Titulo {
    std::int64_t centro = 0;
    std::int64_t conta = 0;
    int tipo = 0;
    std::string classif;
    std::string descr;
    int id = 0;
    int linhaBranco = 0;
};

// A (cost centre, account) pair placed under its title; only leaves receive values.
struct Folha {
    std::int64_t centro = 0;
    std::int64_t conta = 0;
    std::size_t pai = 0;
    std::string classif;
    std::string descr;
    int natureza = 0;
};

struct ItemPlano {
    std::int64_t codigo = 0;
    int tipo = 0;
    std::string classif;
    std::string descr;
};

struct DebCred {
    Decimal deb;
    Decimal cred;
};

// A cursor row that reached a leaf: the establishment as a code until the list is made, then as its index.
struct Bruto {
    std::uint32_t folha;
    std::uint32_t estab;
    std::uint32_t bucket;
    int natureza;
    Decimal valor;
};

struct ParHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const noexcept {
        return std::hash<std::int64_t>{}(p.first * 1000003 + p.second);
    }
};

bool Sim(const fw::TnpqParamItem& item) {
    return item.GetAsInteger() == 1;
}

// A text interval in the filter syntax, checked in memory: "1.01;2..3" holds "1.01" and "2.5".
bool NoIntervaloTexto(std::string_view texto, const std::string& valor) {
    for (const auto& [de, ate] : fw::ParseIntervalo(texto, fw::TipoFiltro::Texto))
        if (valor >= de && valor <= ate) return true;
    return false;
}

// The group (1..9) of a classification; 1 when its first character is not a digit.
int GrupoClassif(std::string_view classif) {
    const int g = fw::NumeroGrupo(classif);
    return g == 0 ? 1 : g;
}

class Execucao {
public:
    Execucao(TVornDPGerarSaldoGerIndividual& processo, fw::TnClientDataSet& resultado)
        : processo_(processo), resultado_(resultado), con_(processo.GetSessao().GetConexao()),
          cotacao_(con_) {}

    void Executar();

private:
    void CarregarParametros();
    void CarregarConfiguracoes();
    bool Checkpoint();
    void CarregarPlanos();
    bool PassaCentro(const ItemPlano& c) const;
    bool PassaConta(const ItemPlano& c) const;
    void ListarCentrosAnaliticos();
    std::vector<std::pair<std::int64_t, std::int64_t>> LerPares(bool ateDataFinal);
    void CriarPlanoCentroCustoContaCtb();
    void CriarPlanoContaCtbCentroCusto();
    void PendurarFolhas(const std::unordered_map<std::int64_t, const ItemPlano*>& elegiveis,
                        bool centrosNoTopo);
    void GerarSaldoContabil();
    void CarregarContasAnaliticasCentroCusto();
    void NumerarTitulos();
    void OrdenarFolhas();
    std::string ClassifFilho(const std::string& classif, bool centro) const;
    int NaturezaDe(const std::string& classif, bool centro) const;

    std::map<std::string, Variant> ValoresSql() const;
    std::string FiltroTipoLancamento(const std::string& coluna) const;
    std::string FiltroEstab(const std::string& coluna) const;
    std::string FiltroLctoUsuario() const;
    std::unique_ptr<fw::Comando> Abrir(const std::string& sql);
    std::string SqlSaldoAnterior(ModoData modo) const;
    std::string SqlMovimento(ModoData modo) const;
    void LerSaldoAnterior();
    void LerMovimento();
    void ReportarImplantacaoSemSaldoCtb();
    void PrepararListaEstab();
    Decimal ConverterValorMoeda(const Decimal& valor, Data data);
    std::size_t Bucket(Data data) const;
    Data DataDoBucket(std::size_t b) const;
    void TransferirResultado();

    TVornDPGerarSaldoGerIndividual& processo_;
    fw::TnClientDataSet& resultado_;
    fw::Conexao& con_;
    fw::ControleCotacao cotacao_;

    // Parameters.
    int tipoSaldoCtb_ = 0;
    int empresa_ = 0;
    int moeda_ = 0;
    int idioma_ = 0;
    int agrupar_ = 0;
    Layout layout_ = Layout::CentroConta;
    int tipoMesclar_ = 1;
    bool relacionarEstab_ = false;
    bool listarCentroSint_ = false;
    bool listaCentroTitulo_ = false;
    bool considerarFiltroLcto_ = true;
    bool considerarZeramento_ = true;
    bool semSaldoAnterior_ = false;
    bool moedaFuncional_ = false;
    Data dataInicial_;
    Data dataFinal_;
    std::string estab_, centro_, classifCentro_, conta_, classifConta_, origem_;
    // The user's active entry filter, when the run considers filters and names no origins of its own.
    std::optional<fw::FiltroLctoCtb> filtroUsuario_;
    std::shared_ptr<TnReferReport> report_;
    int itemAtual_ = 0;

    std::optional<std::array<std::optional<int>, 9>> naturezaCentro_;
    std::optional<std::array<std::string, 9>> mascaraCentro_;
    fw::TCfgPlanoEspec cfgPlano_;

    std::vector<ItemPlano> centros_;
    std::vector<ItemPlano> contas_;
    std::vector<Titulo> titulos_;
    std::vector<Folha> folhas_;
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::size_t, ParHash> indiceFolha_;

    // Without apportionment: the accounting rows as the accounting engine gave them, with their numbers.
    struct LinhaCtb {
        std::int64_t conta;
        int tipo;
        std::string classif;
        std::string descr;
        Variant estab;
        Variant data;
        Valores v;
        int id = 0;
        int linhaBranco = 0;
    };
    std::vector<LinhaCtb> linhasCtb_;

    std::vector<int> estabs_;
    std::unordered_map<int, std::size_t> indiceEstab_;
    std::size_t buckets_ = 1;
    // The cursors' rows on leaves, sorted by leaf, establishment and bucket once the establishments are
    // known; inicio*_[f] is where leaf f's rows start.
    std::vector<Bruto> anterior_;
    std::vector<Bruto> movimento_;
    std::vector<std::size_t> inicioAnterior_;
    std::vector<std::size_t> inicioMovimento_;
    std::map<int, Decimal> taxas_;
    bool cotacaoInvalida_ = false;
};

void Execucao::CarregarParametros() {
    auto& pr = processo_;
    tipoSaldoCtb_ = pr.Param("pTipoSaldoCtb").GetAsInteger();
    listarCentroSint_ = pr.Param("pListarCentroSint").GetAsInteger() == 1;
    empresa_ = pr.Param("pCodigoEmpresa").GetAsInteger();
    estab_ = fw::Trim(pr.Param("pCodigoEstab").GetAsString());
    centro_ = fw::Trim(pr.Param("pCodigoCentroCusto").GetAsString());
    classifCentro_ = fw::Trim(pr.Param("pClassifCentroCusto").GetAsString());
    conta_ = fw::Trim(pr.Param("pContaCtb").GetAsString());
    classifConta_ = fw::Trim(pr.Param("pClassifContaCtb").GetAsString());
    dataInicial_ = pr.Param("pDataInicial").GetAsDate();
    dataFinal_ = pr.Param("pDataFinal").GetAsDate();
    moeda_ = pr.Param("pCodigoMoeda").GetAsInteger();
    origem_ = fw::Trim(pr.Param("pFiltroOrigemLcto").GetAsString());
    relacionarEstab_ = Sim(pr.Param("pRelacionarEstab"));
    agrupar_ = pr.Param("pTipoAgruparData").GetAsInteger();
    tipoMesclar_ = pr.Param("pTipoMesclarPlano").GetAsInteger();
    considerarFiltroLcto_ = pr.Param("pConsiderarFiltroLctoCtb").GetAsInteger() == 1;
    if (considerarFiltroLcto_ && origem_.empty() && fw::FiltroLctoCtbAtivo(pr.GetSessao()))
        filtroUsuario_ = fw::CarregarFiltroLctoCtbAtivo(pr.GetSessao());
    considerarZeramento_ = pr.Param("pConsiderarZeramentoGer").GetAsInteger() == 1;
    semSaldoAnterior_ = Sim(pr.Param("pSemSaldoAnterior"));
    idioma_ = pr.Param("pCodigoIdioma").GetAsInteger();
    listaCentroTitulo_ = Sim(pr.Param("pListaCentroTitulo"));
    const bool semRateio = Sim(pr.Param("pListaContaSemRateio"));
    if (pr.TemObjeto(kObjReferReport))
        report_ = std::make_shared<TnReferReport>(pr.GetObjeto<TnReferReport>(kObjReferReport));

    // Texts in the filter syntax that the panel does not check itself.
    for (const auto& [alias, texto] :
         {std::pair<const char*, const std::string*>{"pClassifCentroCusto", &classifCentro_},
          {"pClassifContaCtb", &classifConta_},
          {"pFiltroOrigemLcto", &origem_}}) {
        try {
            fw::ParseIntervalo(*texto, fw::TipoFiltro::Texto);
        } catch (const fw::ENError& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    if (empresa_ == 0) throw fw::EnParam("pCodigoEmpresa", "Informe o código da empresa");
    if (dataInicial_.IsNull()) throw fw::EnParam("pDataInicial", "Informe a data inicial");
    if (dataFinal_.IsNull()) throw fw::EnParam("pDataFinal", "Informe a data final");
    if (dataInicial_ > dataFinal_)
        throw fw::EnParam("pDataInicial", "A data inicial não pode ser posterior à data final");
    if (tipoMesclar_ != 1 && tipoMesclar_ != 2)
        throw fw::EnParam("pTipoMesclarPlano", "Tipo de mescla para planos deve ser 1 ou 2");
    if (agrupar_ < 0 || agrupar_ > 2)
        throw fw::EnParam("pTipoAgruparData", "Tipo de agrupamento de datas deve ser 0, 1 ou 2");
    layout_ = semRateio ? Layout::SemRateio : static_cast<Layout>(tipoMesclar_);
}

void Execucao::CarregarConfiguracoes() {
    cfgPlano_ = fw::PegarDadosCfgPlanoEspec(con_, empresa_);
    std::string sql = "select ";
    for (int g = 1; g <= 9; ++g)
        sql += fmt::format("NATURGRUPO{0}, MASCGRUPO{0}{1}", g, g < 9 ? ", " : " ");
    sql += "from CFGCENTROCUSTO where CODIGOEMPRESA = :pCodigoEmpresa";
    const auto rs = con_.ExecuteQuery(sql, {empresa_});
    if (rs->IsEmpty()) return;
    naturezaCentro_.emplace();
    mascaraCentro_.emplace();
    for (std::size_t g = 0; g < 9; ++g) {
        const auto& nat = rs->Valor(0, 2 * g);
        if (!nat.IsNull()) (*naturezaCentro_)[g] = nat.AsInt();
        const auto& masc = rs->Valor(0, 2 * g + 1);
        if (!masc.IsNull()) (*mascaraCentro_)[g] = fw::Trim(masc.AsString());
    }
}

bool Execucao::Checkpoint() {
    ++itemAtual_;
    if (report_ && *report_ && (*report_)(itemAtual_, kPassosReport)) processo_.Cancelar();
    return processo_.Cancelado();
}

// Every cost centre and account of the company with its description in the requested language; the
// filters are applied in memory.
void Execucao::CarregarPlanos() {
    const auto ler = [&](const char* sql, std::vector<ItemPlano>& destino) {
        const auto rs = con_.ExecuteQuery(sql, {idioma_, empresa_});
        destino.reserve(rs->RecordCount());
        for (const auto& l : rs->Linhas())
            destino.push_back({.codigo = l[0].AsInt64(),
                               .tipo = l[1].IsNull() ? 0 : l[1].AsInt(),
                               .classif = l[2].AsString(),
                               .descr = l[3].AsString()});
    };
    ler("select C.CODIGOCENTROCUSTO, C.TIPOCENTROCUSTO, C.CLASSIFCENTROCUSTO, "
        "coalesce(I.DESCRCENTROCUSTO, C.DESCRCENTROCUSTO) from CENTROCUSTO C left join CENTROCUSTOIDIOMA I "
        "on I.CODIGOEMPRESA = C.CODIGOEMPRESA and I.CODIGOCENTROCUSTO = C.CODIGOCENTROCUSTO and "
        "I.CODIGOIDIOMA = :pCodigoIdioma where C.CODIGOEMPRESA = :pCodigoEmpresa",
        centros_);
    ler("select P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, coalesce(I.DESCRCONTA, P.DESCRCONTA) from "
        "PLANOESPEC P left join PLANOESPECIDIOMA I on I.CODIGOEMPRESA = P.CODIGOEMPRESA and I.CONTACTB = "
        "P.CONTACTB and I.CODIGOIDIOMA = :pCodigoIdioma where P.CODIGOEMPRESA = :pCodigoEmpresa",
        contas_);
}

// With both a code and a classification filter, either one lets the row through.
bool Execucao::PassaCentro(const ItemPlano& c) const {
    const bool porCodigo = !centro_.empty(), porClassif = !classifCentro_.empty();
    if (!porCodigo && !porClassif) return true;
    return (porCodigo && fw::CheckInInclusion(centro_, c.codigo)) ||
           (porClassif && NoIntervaloTexto(classifCentro_, c.classif));
}

bool Execucao::PassaConta(const ItemPlano& c) const {
    const bool porCodigo = !conta_.empty(), porClassif = !classifConta_.empty();
    if (!porCodigo && !porClassif) return true;
    return (porCodigo && fw::CheckInInclusion(conta_, c.codigo)) ||
           (porClassif && NoIntervaloTexto(classifConta_, c.classif));
}

// The cost-centre filter becomes the analytic cost centres it names or holds below its synthetic ones;
// none at all means every cost centre.
void Execucao::ListarCentrosAnaliticos() {
    std::vector<const ItemPlano*> selecionados;
    for (const auto& c : centros_)
        if (fw::CheckInInclusion(centro_, c.codigo)) selecionados.push_back(&c);
    std::set<std::int64_t> vistos;
    std::vector<const ItemPlano*> lista;
    for (const auto* s : selecionados) {
        if (s->tipo == kAnalitico) {
            if (vistos.insert(s->codigo).second) lista.push_back(s);
        } else if (s->tipo == kSintetico) {
            for (const auto& c : centros_)
                if (c.tipo == kAnalitico && fw::EhSubordinada(c.classif, s->classif) &&
                    vistos.insert(c.codigo).second)
                    lista.push_back(&c);
        }
    }
    std::ranges::sort(lista, [](const ItemPlano* a, const ItemPlano* b) {
        return std::tie(a->classif, a->tipo, a->descr) < std::tie(b->classif, b->tipo, b->descr);
    });
    std::string filtro;
    for (const auto* c : lista)
        filtro += (filtro.empty() ? "" : ";") + std::to_string(c->codigo);
    centro_ = filtro;
}

// The (cost centre, account) pairs that have managerial lines or managerial opening balances, in one read.
std::vector<std::pair<std::int64_t, std::int64_t>> Execucao::LerPares(bool ateDataFinal) {
    const std::string sql =
        std::string("select distinct X.CODIGOCENTROCUSTO, X.CONTACTB from (select "
                    "CODIGOCENTROCUSTO, CONTACTB from LCTOGER where CODIGOEMPRESA = "
                    ":pCodigoEmpresa") +
        (ateDataFinal ? " and DATALCTOCTB <= :pDataFinal" : "") +
        " union select CODIGOCENTROCUSTO, CONTACTB from IMPLSALDOGER where CODIGOEMPRESA = "
        ":pCodigoEmpresa) X";
    auto cmd = Abrir(sql);
    std::vector<std::pair<std::int64_t, std::int64_t>> pares;
    while (cmd->Proximo())
        pares.emplace_back(cmd->GetInt64(0), cmd->GetInt64(1));
    return pares;
}

void Execucao::NumerarTitulos() {
    std::ranges::stable_sort(titulos_, [](const Titulo& a, const Titulo& b) {
        return std::tie(a.classif, a.tipo, a.descr) < std::tie(b.classif, b.tipo, b.descr);
    });
    int id = 0;
    for (auto& t : titulos_)
        t.id = ++id;
}

// Leaves under their title in chart order, then by description.
void Execucao::OrdenarFolhas() {
    std::ranges::stable_sort(folhas_, [](const Folha& a, const Folha& b) {
        return std::tie(a.pai, a.descr, a.centro, a.conta) < std::tie(b.pai, b.descr, b.centro, b.conta);
    });
    indiceFolha_.clear();
    indiceFolha_.reserve(folhas_.size());
    for (std::size_t i = 0; i < folhas_.size(); ++i)
        indiceFolha_.emplace(std::pair{folhas_[i].centro, folhas_[i].conta}, i);
}

// Leaves take the first code of the level below their parent, as wide as the chart's mask says.
std::string Execucao::ClassifFilho(const std::string& classif, bool centro) const {
    std::size_t largura = 3;
    const std::size_t nivel = static_cast<std::size_t>(std::ranges::count(classif, '.'));
    const std::string mascara = centro ? (mascaraCentro_ ? (*mascaraCentro_)[GrupoClassif(classif) - 1] : "")
                                       : cfgPlano_.MascaraGrupo(GrupoClassif(classif));
    if (!mascara.empty()) {
        const auto partes = fw::StrToStrArray(mascara, ".");
        if (partes.size() > nivel + 1) largura = partes[nivel + 1].size();
    }
    if (largura == 0) largura = 1;
    return classif + "." + std::string(largura - 1, '0') + "1";
}

int Execucao::NaturezaDe(const std::string& classif, bool centro) const {
    const int g = GrupoClassif(classif);
    if (centro) {
        if (!naturezaCentro_)
            throw fw::ENError(
                fmt::format("A empresa {} não possui configuração de centro de custo", empresa_));
        return (*naturezaCentro_)[g - 1].value_or(0);
    }
    if (!cfgPlano_.NatuGrupos)
        throw fw::ENError(fmt::format("A empresa {} não possui configuração do plano de contas", empresa_));
    return cfgPlano_.NaturezaGrupo(g).value_or(0);
}

// Layout 1: cost centres as the tree; under each analytic one, the eligible accounts it has lines or
// opening balances on.
void Execucao::CriarPlanoCentroCustoContaCtb() {
    processo_.Progresso().Texto("Carregando Centro de Custos");
    const bool filtrado = !centro_.empty() || !classifCentro_.empty();
    std::set<std::int64_t> naArvore;
    std::vector<const ItemPlano*> escolhidos;
    for (const auto& c : centros_)
        if (PassaCentro(c)) escolhidos.push_back(&c);
    const auto incluir = [&](const ItemPlano& c) {
        if (!naArvore.insert(c.codigo).second) return;
        titulos_.push_back({.centro = c.codigo,
                            .tipo = c.tipo,
                            .classif = c.classif,
                            .descr = c.descr,
                            .linhaBranco = c.tipo});
    };
    for (const auto* c : escolhidos) {
        incluir(*c);
        if (filtrado && c->tipo == kSintetico)
            for (const auto& s : centros_)
                if (fw::EhSubordinada(s.classif, c->classif)) incluir(s);
    }
    if (listaCentroTitulo_) {
        std::set<std::string> ancestrais;
        for (const auto* c : escolhidos)
            for (auto cl = fw::RetirarUltimoNivelClassificacao(c->classif); !cl.empty();
                 cl = fw::RetirarUltimoNivelClassificacao(cl))
                ancestrais.insert(cl);
        for (const auto& c : centros_)
            if (ancestrais.contains(c.classif)) incluir(c);
    }
    NumerarTitulos();

    const bool contaFiltrada = !conta_.empty() || !classifConta_.empty();
    std::vector<std::string> sinteticasEscolhidas;
    std::unordered_map<std::int64_t, const ItemPlano*> elegiveis;
    for (const auto& c : contas_)
        if (contaFiltrada && c.tipo == kSintetico && PassaConta(c)) sinteticasEscolhidas.push_back(c.classif);
    for (const auto& c : contas_) {
        if (c.tipo != kAnalitico) continue;
        const bool abaixo = std::ranges::any_of(
            sinteticasEscolhidas, [&](const std::string& s) { return fw::EhSubordinada(c.classif, s); });
        if (PassaConta(c) || abaixo) elegiveis.emplace(c.codigo, &c);
    }
    PendurarFolhas(elegiveis, true);
}

// Layout 2: accounts as the tree; under each analytic one, the eligible cost centres it has lines or
// opening balances on.
void Execucao::CriarPlanoContaCtbCentroCusto() {
    processo_.Progresso().Texto("Carregando Plano de Contas");
    const bool filtrado = !conta_.empty() || !classifConta_.empty();
    std::set<std::int64_t> naArvore;
    const auto incluir = [&](const ItemPlano& c) {
        if (!naArvore.insert(c.codigo).second) return;
        titulos_.push_back({.conta = c.codigo,
                            .tipo = c.tipo,
                            .classif = c.classif,
                            .descr = c.descr,
                            .linhaBranco = c.tipo});
    };
    for (const auto& c : contas_) {
        if (!PassaConta(c)) continue;
        incluir(c);
        if (filtrado && c.tipo == kSintetico)
            for (const auto& s : contas_)
                if (fw::EhSubordinada(s.classif, c.classif)) incluir(s);
    }
    NumerarTitulos();

    std::unordered_map<std::int64_t, const ItemPlano*> elegiveis;
    for (const auto& c : centros_)
        if ((c.tipo == kSintetico || c.tipo == kAnalitico) && PassaCentro(c)) elegiveis.emplace(c.codigo, &c);
    PendurarFolhas(elegiveis, false);
}

// Hangs a leaf under each analytic title for every pair with lines or opening balances whose other side is
// eligible: accounts under cost centres (layout 1) or cost centres under accounts (layout 2).
void Execucao::PendurarFolhas(const std::unordered_map<std::int64_t, const ItemPlano*>& elegiveis,
                              bool centrosNoTopo) {
    std::unordered_map<std::int64_t, std::size_t> tituloDoTopo;
    for (std::size_t i = 0; i < titulos_.size(); ++i)
        if (titulos_[i].tipo == kAnalitico)
            tituloDoTopo.emplace(centrosNoTopo ? titulos_[i].centro : titulos_[i].conta, i);
    for (const auto& [centro, conta] : LerPares(false)) {
        const auto t = tituloDoTopo.find(centrosNoTopo ? centro : conta);
        const auto c = elegiveis.find(centrosNoTopo ? conta : centro);
        if (t == tituloDoTopo.end() || c == elegiveis.end()) continue;
        auto& titulo = titulos_[t->second];
        titulo.linhaBranco = 1;
        const auto classif = ClassifFilho(titulo.classif, centrosNoTopo);
        folhas_.push_back({.centro = centro,
                           .conta = conta,
                           .pai = t->second,
                           .classif = classif,
                           .descr = c->second->descr,
                           .natureza = NaturezaDe(classif, centrosNoTopo)});
    }
}

// The accounting balances of the accounts, from the accounting engine created by name; the instance is
// freed whatever happens.
void Execucao::GerarSaldoContabil() {
    struct Liberar {
        ~Liberar() {
            try {
                fw::DestruirDM(kClasseSaldoCtb, kTagSaldoCtb);
            } catch (...) { // NOLINT(bugprone-empty-catch): freeing must not hide the run's own error
            }
        }
    } liberar;
    auto& dm = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseSaldoCtb, nullptr, kTagSaldoCtb);
    dm.LimparParamsINI();
    auto& pr = processo_;
    dm.AplicarTextos(
        {{"pTipoSaldoCtb", std::to_string(tipoSaldoCtb_)},
         {"pRelacionarEstab", relacionarEstab_ ? "1" : "0"},
         {"pTipoAgruparData", std::to_string(agrupar_)},
         {"pConsiderarFiltroLctoCtb", considerarFiltroLcto_ ? "1" : "0"},
         {"pListarContasMovimentoZero", Sim(pr.Param("pListarContasMovimentoZero")) ? "1" : "0"},
         {"pListarSinteticasSemAnaliticas", Sim(pr.Param("pListarSinteticasSemAnaliticas")) ? "1" : "0"},
         {"pCodigoEmpresa", std::to_string(empresa_)},
         {"pCodigoMoeda", std::to_string(moeda_)},
         {"pCodigoIdioma", std::to_string(idioma_)},
         {"pCodigoEstab", estab_},
         {"pContaCtb", conta_},
         {"pClassifConta", classifConta_},
         {"pFiltroOrigemLcto", origem_},
         {"pCodigoHistCtb", ""},
         {"pTotalizarSintetica", "1"}});
    dm.Param("pDataInicial").SetAsDate(dataInicial_);
    dm.Param("pDataFinal").SetAsDate(dataFinal_);
    if (report_) dm.SetObjeto(kObjReferReport, std::make_shared<TnReferReport>(*report_));
    dm.Executar();
    if (dm.Param("pUsouValorCotacaoInvalida").GetAsInteger() == 1) cotacaoInvalida_ = true;

    auto& cds = dm.Resultado("nClientDataSet");
    auto copia = fw::TnClientDataSet::CloneCDS(cds);
    auto& fConta = copia->FieldByName("CONTACTB");
    auto& fTipo = copia->FieldByName("TIPOCONTA");
    auto& fClassif = copia->FieldByName("CLASSIFCONTA");
    auto& fDescr = copia->FieldByName("DESCRCONTA");
    auto& fEstab = copia->FieldByName("CODIGOESTAB");
    auto& fData = copia->FieldByName("DATASALDO");
    const std::array<fw::TnField*, kQtdValores> fValores{
        &copia->FieldByName("SALDOANTERIOR"), &copia->FieldByName("DEBITO"), &copia->FieldByName("CREDITO"),
        &copia->FieldByName("MOVIMENTO"), &copia->FieldByName("SALDOATUAL")};
    for (copia->First(); !copia->Eof(); copia->Next()) {
        LinhaCtb l{.conta = fConta.AsInt64(),
                   .tipo = fTipo.AsInteger(),
                   .classif = fClassif.AsString(),
                   .descr = fDescr.AsString(),
                   .estab = fEstab.Value(),
                   .data = fData.Value(),
                   .v = {}};
        for (std::size_t k = 0; k < kQtdValores; ++k)
            l.v[k] = fValores[k]->IsNull() ? Decimal{} : fValores[k]->AsDecimal();
        linhasCtb_.push_back(std::move(l));
    }
    std::ranges::stable_sort(linhasCtb_, [](const LinhaCtb& a, const LinhaCtb& b) {
        return std::tie(a.classif, a.tipo, a.descr, a.conta) < std::tie(b.classif, b.tipo, b.descr, b.conta);
    });
    // Each accounting row is numbered; an account's title takes the number of its first row.
    std::unordered_map<std::int64_t, std::size_t> tituloDaConta;
    int contador = 0;
    for (auto& l : linhasCtb_) {
        l.id = ++contador;
        l.linhaBranco = l.tipo;
        if (tituloDaConta.contains(l.conta)) continue;
        tituloDaConta.emplace(l.conta, titulos_.size());
        titulos_.push_back({.conta = l.conta,
                            .tipo = l.tipo,
                            .classif = l.classif,
                            .descr = l.descr,
                            .id = l.id,
                            .linhaBranco = l.tipo});
    }
}

// Without apportionment: under each analytic account, the analytic cost centres it has lines on up to the
// end date or opening balances on. They take the account group's nature.
void Execucao::CarregarContasAnaliticasCentroCusto() {
    processo_.Progresso().Texto("Carregando Contas Analíticas do Centro de Custos");
    std::unordered_map<std::int64_t, const ItemPlano*> elegiveis;
    for (const auto& c : centros_)
        if (c.tipo == kAnalitico && PassaCentro(c)) elegiveis.emplace(c.codigo, &c);
    std::unordered_map<std::int64_t, std::size_t> tituloDaConta;
    for (std::size_t i = 0; i < titulos_.size(); ++i)
        if (titulos_[i].tipo == kAnalitico) tituloDaConta.emplace(titulos_[i].conta, i);
    std::set<std::int64_t> comFolhas;
    for (const auto& [centro, conta] : LerPares(true)) {
        const auto t = tituloDaConta.find(conta);
        const auto c = elegiveis.find(centro);
        if (t == tituloDaConta.end() || c == elegiveis.end()) continue;
        auto& titulo = titulos_[t->second];
        titulo.linhaBranco = 1;
        comFolhas.insert(conta);
        const auto classif = ClassifFilho(titulo.classif, false);
        folhas_.push_back({.centro = centro,
                           .conta = conta,
                           .pai = t->second,
                           .classif = classif,
                           .descr = c->second->descr,
                           .natureza = NaturezaDe(classif, false)});
    }
    std::set<std::int64_t> marcadas;
    for (auto& l : linhasCtb_)
        if (comFolhas.contains(l.conta) && marcadas.insert(l.conta).second) l.linhaBranco = 1;
}

std::map<std::string, Variant> Execucao::ValoresSql() const {
    std::map<std::string, Variant> v{{"PCODIGOEMPRESA", Variant(empresa_)},
                                     {"PDATAINICIAL", Variant(dataInicial_)},
                                     {"PDATAFINAL", Variant(dataFinal_)},
                                     {"PCODIGOMOEDA", Variant(moeda_)},
                                     {"PTIPOLCTO1", Variant(std::string("LN"))}};
    if (tipoSaldoCtb_ == 0) v.emplace("PTIPOLCTO2", Variant(std::string("LS")));
    if (tipoSaldoCtb_ == 1) v.emplace("PTIPOLCTO2", Variant(std::string("LF")));
    if (filtroUsuario_)
        for (auto& [nome, valor] : fw::ExcluirFiltroLctoCtb(*filtroUsuario_, "LC", "pFiltroUsu").valores)
            v.emplace(fw::MaiusculaASCII(nome), std::move(valor));
    return v;
}

std::unique_ptr<fw::Comando> Execucao::Abrir(const std::string& sql) {
    const auto valores = ValoresSql();
    auto cmd = con_.Preparar(sql);
    for (const auto& nome : cmd->NomesParametros())
        cmd->Bind(nome, valores.at(nome));
    cmd->Abrir();
    return cmd;
}

// Corporate balances read "LN" and "LS", fiscal ones "LN" and "LF", any other kind "LN" alone.
std::string Execucao::FiltroTipoLancamento(const std::string& coluna) const {
    if (tipoSaldoCtb_ == 0 || tipoSaldoCtb_ == 1) return " and " + coluna + " in (:pTipoLcto1, :pTipoLcto2)";
    return " and " + coluna + " = :pTipoLcto1";
}

// Leaves out the entries of the user's filter (see fw::ExcluirFiltroLctoCtb).
std::string Execucao::FiltroLctoUsuario() const {
    if (!filtroUsuario_) return {};
    return fw::ExcluirFiltroLctoCtb(*filtroUsuario_, "LC", "pFiltroUsu").condicao;
}

std::string Execucao::FiltroEstab(const std::string& coluna) const {
    return fw::FilterInterval(coluna, estab_, fw::TipoFiltro::Numerico, true);
}

// The date part of a cursor: none, the day, or a month number (year * 12 + month).
std::string ColunaBucket(ModoData modo) {
    switch (modo) {
    case ModoData::Dia:
        return "X.DATAREF";
    case ModoData::Mes:
        return "{YEAR(X.DATAREF)} * 12 + {MONTH(X.DATAREF)}";
    case ModoData::Nenhum:
        break;
    }
    return {};
}

std::string Agrupar(const std::string& uniao, ModoData modo) {
    const auto bucket = ColunaBucket(modo);
    return "select X.CODIGOESTAB, X.CODIGOCENTROCUSTO, X.CONTACTB, X.NATUREZA, cast(SUM(X.VALOR) as "
           "numeric(18,2)) VALOR" +
           (bucket.empty() ? std::string() : ", " + bucket + " BUCKET") + " from (" + uniao +
           ") X group by X.CODIGOESTAB, X.CODIGOCENTROCUSTO, X.CONTACTB, X.NATUREZA" +
           (bucket.empty() ? std::string() : ", " + bucket);
}

// Lines before the start, the opening balances dated before it (with the nature of their accounting
// opening row) and the closings before it, in one grouped statement.
std::string Execucao::SqlSaldoAnterior(ModoData modo) const {
    const std::string valor = moedaFuncional_ ? "VALORLCTOGERMOEDA" : "VALORLCTOGER";
    const std::string zeramento = moedaFuncional_ ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER";
    std::string uniao =
        "select LC.CODIGOESTAB, LC.DATALCTOCTB DATAREF, LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB "
        "NATUREZA, LG." +
        valor +
        " VALOR from LCTOGER LG join LCTOCTB LC on LC.CODIGOEMPRESA = LG.CODIGOEMPRESA and LC.CHAVELCTOCTB = "
        "LG.CHAVELCTOCTB where LC.CODIGOEMPRESA = :pCodigoEmpresa and LC.DATALCTOCTB < :pDataInicial" +
        FiltroTipoLancamento("LC.TIPOLANCAMENTO") + FiltroEstab("LC.CODIGOESTAB") + FiltroLctoUsuario() +
        " union all select ISG.CODIGOESTAB, ISC.DATASALDO DATAREF, ISG.CODIGOCENTROCUSTO, ISG.CONTACTB, "
        "ISC.NATUREZASALDO NATUREZA, ISG.VALORSALDOGER VALOR from IMPLSALDOGER ISG join IMPLSALDOCTB ISC on "
        "ISC.CODIGOEMPRESA = ISG.CODIGOEMPRESA and ISC.CODIGOESTAB = ISG.CODIGOESTAB and ISC.CODIGOMOEDA = "
        "ISG.CODIGOMOEDA and ISC.TIPOLANCAMENTO = ISG.TIPOLANCAMENTO and ISC.CONTACTB = ISG.CONTACTB where "
        "ISG.CODIGOEMPRESA = :pCodigoEmpresa and ISC.DATASALDO < :pDataInicial and ISG.CODIGOMOEDA = "
        ":pCodigoMoeda" +
        FiltroTipoLancamento("ISG.TIPOLANCAMENTO") + FiltroEstab("ISG.CODIGOESTAB");
    // A foreign-currency run takes earlier closings only when closings were asked for.
    if (modo != ModoData::Dia || considerarZeramento_)
        uniao += " union all select Z.CODIGOESTAB, Z.DATAZERAGER DATAREF, Z.CODIGOCENTROCUSTO, Z.CONTACTB, "
                 "Z.NATURLCTOGER NATUREZA, Z.VALORZERAGER VALOR from " +
                 zeramento + " Z where Z.CODIGOEMPRESA = :pCodigoEmpresa and Z.DATAZERAGER < :pDataInicial" +
                 FiltroEstab("Z.CODIGOESTAB");
    return Agrupar(uniao, modo);
}

// Lines of the period less those of the filtered origins, and the period's closings when asked for.
std::string Execucao::SqlMovimento(ModoData modo) const {
    const std::string valor = moedaFuncional_ ? "VALORLCTOGERMOEDA" : "VALORLCTOGER";
    const std::string zeramento = moedaFuncional_ ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER";
    std::string uniao =
        "select LC.CODIGOESTAB, LC.DATALCTOCTB DATAREF, LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB "
        "NATUREZA, LG." +
        valor +
        " VALOR from LCTOCTB LC join LCTOGER LG on LG.CODIGOEMPRESA = LC.CODIGOEMPRESA and LG.CHAVELCTOCTB = "
        "LC.CHAVELCTOCTB where LC.CODIGOEMPRESA = :pCodigoEmpresa and LC.DATALCTOCTB between :pDataInicial "
        "and :pDataFinal" +
        FiltroTipoLancamento("LC.TIPOLANCAMENTO") + FiltroEstab("LC.CODIGOESTAB");
    if (considerarFiltroLcto_ && !origem_.empty()) {
        const auto fora = fw::FilterInterval("LC.CODIGOORIGLCTOCTB", origem_, fw::TipoFiltro::Texto, false,
                                             fw::ModoIntervaloNegadoComNulos);
        if (!fora.empty()) uniao += " and " + fora;
    }
    uniao += FiltroLctoUsuario();
    if (considerarZeramento_)
        uniao += " union all select Z.CODIGOESTAB, Z.DATAZERAGER DATAREF, Z.CODIGOCENTROCUSTO, Z.CONTACTB, "
                 "Z.NATURLCTOGER NATUREZA, Z.VALORZERAGER VALOR from " +
                 zeramento +
                 " Z where Z.CODIGOEMPRESA = :pCodigoEmpresa and Z.DATAZERAGER between :pDataInicial and "
                 ":pDataFinal" +
                 FiltroEstab("Z.CODIGOESTAB");
    return Agrupar(uniao, modo);
}

void Execucao::LerSaldoAnterior() {
    processo_.Progresso().Texto("Abrindo Cursor de Saldo Anterior");
    const bool converter = moeda_ != 0 && !moedaFuncional_;
    auto cmd = Abrir(SqlSaldoAnterior(converter ? ModoData::Dia : ModoData::Nenhum));
    while (cmd->Proximo()) {
        const auto folha = indiceFolha_.find({cmd->GetInt64(1), cmd->GetInt64(2)});
        if (folha == indiceFolha_.end() || cmd->IsNull(4)) continue;
        Decimal valor = cmd->GetDecimal(4);
        if (converter) valor = ConverterValorMoeda(valor, cmd->Valor(5).AsData());
        anterior_.push_back({static_cast<std::uint32_t>(folha->second),
                             static_cast<std::uint32_t>(cmd->GetInt64(0)), 0,
                             static_cast<int>(cmd->GetInt64(3)), valor});
    }
}

void Execucao::LerMovimento() {
    processo_.Progresso().Texto("Abrindo Cursor de Movimentação");
    const bool converter = moeda_ != 0 && !moedaFuncional_;
    const ModoData modo = converter || agrupar_ == 1 ? ModoData::Dia
                          : agrupar_ == 2            ? ModoData::Mes
                                                     : ModoData::Nenhum;
    const std::int64_t mesInicial = std::int64_t{dataInicial_.Ano()} * 12 + dataInicial_.Mes();
    auto cmd = Abrir(SqlMovimento(modo));
    while (cmd->Proximo()) {
        const auto folha = indiceFolha_.find({cmd->GetInt64(1), cmd->GetInt64(2)});
        if (folha == indiceFolha_.end() || cmd->IsNull(4)) continue;
        Decimal valor = cmd->GetDecimal(4);
        std::size_t bucket = 0;
        if (modo == ModoData::Dia) {
            const Data data = cmd->Valor(5).AsData();
            if (converter) valor = ConverterValorMoeda(valor, data);
            bucket = Bucket(data);
        } else if (modo == ModoData::Mes) {
            bucket = static_cast<std::size_t>(cmd->GetInt64(5) - mesInicial);
        }
        movimento_.push_back({static_cast<std::uint32_t>(folha->second),
                              static_cast<std::uint32_t>(cmd->GetInt64(0)),
                              static_cast<std::uint32_t>(bucket), static_cast<int>(cmd->GetInt64(3)), valor});
    }
}

// Opening balances whose accounting opening row is missing have neither date nor nature: they are
// left out, and said so.
void Execucao::ReportarImplantacaoSemSaldoCtb() {
    auto cmd = Abrir("select ISG.CODIGOESTAB, ISG.CODIGOCENTROCUSTO, ISG.CONTACTB, ISG.TIPOLANCAMENTO from "
                     "IMPLSALDOGER ISG where ISG.CODIGOEMPRESA = :pCodigoEmpresa and ISG.CODIGOMOEDA = "
                     ":pCodigoMoeda" +
                     FiltroTipoLancamento("ISG.TIPOLANCAMENTO") + FiltroEstab("ISG.CODIGOESTAB") +
                     " and not exists (select 1 from IMPLSALDOCTB ISC where ISC.CODIGOEMPRESA = "
                     "ISG.CODIGOEMPRESA and ISC.CODIGOESTAB = ISG.CODIGOESTAB and ISC.CODIGOMOEDA = "
                     "ISG.CODIGOMOEDA and ISC.TIPOLANCAMENTO = ISG.TIPOLANCAMENTO and ISC.CONTACTB = "
                     "ISG.CONTACTB) order by ISG.CODIGOESTAB, ISG.CONTACTB, ISG.CODIGOCENTROCUSTO");
    while (cmd->Proximo())
        processo_.MsgTree(fw::TipoMensagem::Aviso,
                          fmt::format("Saldo de implantação gerencial sem saldo de implantação contábil foi "
                                      "desconsiderado: estabelecimento {}, conta {}, centro de custo {}, "
                                      "tipo {}",
                                      cmd->GetInt64(0), cmd->GetInt64(2), cmd->GetInt64(1),
                                      cmd->GetTexto(3)));
}

// The filtered establishments of the company, and any other that has values.
void Execucao::PrepararListaEstab() {
    std::set<int> lista;
    auto cmd = Abrir("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa" +
                     FiltroEstab("CODIGOESTAB"));
    while (cmd->Proximo())
        lista.insert(static_cast<int>(cmd->GetInt64(0)));
    for (const auto* brutos : {&anterior_, &movimento_})
        for (const auto& b : *brutos)
            lista.insert(static_cast<int>(b.estab));
    estabs_.assign(lista.begin(), lista.end());
    for (std::size_t i = 0; i < estabs_.size(); ++i)
        indiceEstab_[estabs_[i]] = i;
    const auto indexar = [&](std::vector<Bruto>& brutos, std::vector<std::size_t>& inicio) {
        for (auto& b : brutos)
            b.estab = static_cast<std::uint32_t>(indiceEstab_.at(static_cast<int>(b.estab)));
        std::ranges::sort(brutos, [](const Bruto& a, const Bruto& b) {
            return std::tie(a.folha, a.estab, a.bucket) < std::tie(b.folha, b.estab, b.bucket);
        });
        inicio.assign(folhas_.size() + 1, 0);
        for (const auto& b : brutos)
            ++inicio[b.folha + 1];
        for (std::size_t f = 0; f < folhas_.size(); ++f)
            inicio[f + 1] += inicio[f];
    };
    indexar(anterior_, inicioAnterior_);
    indexar(movimento_, inicioMovimento_);
}

// Rates are read once per date; a missing rate converts to zero and marks the run.
Decimal Execucao::ConverterValorMoeda(const Decimal& valor, Data data) {
    auto it = taxas_.find(data.Serial());
    if (it == taxas_.end()) {
        cotacao_.LimparCotacaoInvalida();
        Decimal taxa = cotacao_.DadosCotacao(moeda_, data);
        if (cotacao_.CotacaoInvalida()) taxa = Decimal{};
        it = taxas_.emplace(data.Serial(), taxa).first;
    }
    if (it->second.IsZero()) {
        cotacaoInvalida_ = true;
        processo_.Param("pUsouValorCotacaoInvalida").SetValue("1");
        return Decimal{};
    }
    return valor.Divide(it->second, 2);
}

std::size_t Execucao::Bucket(Data data) const {
    if (agrupar_ == 1) return static_cast<std::size_t>(data.Serial() - dataInicial_.Serial());
    if (agrupar_ == 2)
        return static_cast<std::size_t>((data.Ano() - dataInicial_.Ano()) * 12 + data.Mes() -
                                        dataInicial_.Mes());
    return 0;
}

Data Execucao::DataDoBucket(std::size_t b) const {
    if (agrupar_ == 1) return dataInicial_.AddDias(static_cast<int>(b));
    if (agrupar_ == 2) return dataInicial_.PrimeiroDiaMes().IncMonth(static_cast<int>(b));
    return dataFinal_;
}

// Leaf rows per establishment (when asked) and for all establishments (0), balances running forward
// through the buckets; then one total row per title line above them, per establishment and date.
void Execucao::TransferirResultado() {
    processo_.Progresso().Texto("Totalizando Estab e Transferindo Movimento");
    const std::size_t qtdEstab = estabs_.size();
    const std::size_t slots = relacionarEstab_ ? qtdEstab + 1 : 1;
    const std::size_t porFolha = buckets_ * slots;
    const bool comTotais = layout_ != Layout::SemRateio;

    // Title lines above each leaf's parent, the parent first.
    std::unordered_map<std::string, std::size_t> tituloPorClassif;
    for (std::size_t i = 0; i < titulos_.size(); ++i)
        tituloPorClassif.emplace(titulos_[i].classif, i);
    std::vector<std::vector<std::size_t>> ancestrais(titulos_.size());
    std::vector<bool> calculado(titulos_.size(), false);
    const auto ancestraisDe = [&](const Folha& f) -> const std::vector<std::size_t>& {
        if (!calculado[f.pai]) {
            for (auto cl = fw::RetirarUltimoNivelClassificacao(f.classif); !cl.empty();
                 cl = fw::RetirarUltimoNivelClassificacao(cl))
                if (const auto it = tituloPorClassif.find(cl); it != tituloPorClassif.end())
                    ancestrais[f.pai].push_back(it->second);
            calculado[f.pai] = true;
        }
        return ancestrais[f.pai];
    };
    // Per title, its sums by bucket and slot (slot slots - 1 is establishment 0), made when a leaf below
    // it is reached.
    constexpr std::size_t kSemTotal = static_cast<std::size_t>(-1);
    std::vector<std::size_t> blocoDoTitulo(titulos_.size(), kSemTotal);
    std::vector<Valores> totais;
    std::vector<DebCred> anterior(qtdEstab);
    std::vector<DebCred> movimento(qtdEstab * buckets_);

    std::vector<Valores> bloco(porFolha);
    std::size_t folhaDoBloco = static_cast<std::size_t>(-1);
    const auto calcular = [&](std::size_t f) {
        const auto& folha = folhas_[f];
        const int n = folha.natureza;
        const auto sinal = [n](const Decimal& deb, const Decimal& cred) {
            return n == 1 ? deb - cred : n == -1 ? cred - deb : Decimal{};
        };
        for (auto& v : bloco)
            v = Valores{};
        std::ranges::fill(anterior, DebCred{});
        std::ranges::fill(movimento, DebCred{});
        for (std::size_t i = inicioAnterior_[f]; i < inicioAnterior_[f + 1]; ++i) {
            const auto& r = anterior_[i];
            (r.natureza == 1 ? anterior[r.estab].deb : anterior[r.estab].cred) += r.valor;
        }
        for (std::size_t i = inicioMovimento_[f]; i < inicioMovimento_[f + 1]; ++i) {
            const auto& r = movimento_[i];
            auto& m = movimento[r.estab * buckets_ + r.bucket];
            (r.natureza == 1 ? m.deb : m.cred) += r.valor;
        }
        for (std::size_t e = 0; e < qtdEstab; ++e) {
            Decimal saldo = sinal(anterior[e].deb, anterior[e].cred);
            for (std::size_t b = 0; b < buckets_; ++b) {
                Valores v{};
                const auto& m = movimento[e * buckets_ + b];
                v[kDebito] = fw::RoundValor(m.deb);
                v[kCredito] = fw::RoundValor(m.cred);
                v[kSaldoAnterior] = saldo;
                v[kMovimento] = sinal(v[kDebito], v[kCredito]);
                v[kSaldoAtual] = saldo + v[kMovimento];
                saldo = v[kSaldoAtual];
                auto& consolidado = bloco[b * slots + slots - 1];
                for (std::size_t k = 0; k < kQtdValores; ++k)
                    consolidado[k] += v[k];
                if (relacionarEstab_) bloco[b * slots + e] = v;
            }
        }
        if (!comTotais) return;
        for (const auto t : ancestraisDe(folha)) {
            if (blocoDoTitulo[t] == kSemTotal) {
                blocoDoTitulo[t] = totais.size();
                totais.resize(totais.size() + porFolha);
            }
            for (std::size_t i = 0; i < porFolha; ++i)
                for (std::size_t k = 0; k < kQtdValores; ++k)
                    totais[blocoDoTitulo[t] + i][k] += bloco[i][k];
        }
    };
    const auto estabDoSlot = [&](std::size_t s) {
        return (relacionarEstab_ && s < qtdEstab) ? estabs_[s] : 0;
    };
    std::vector<Variant> datas;
    for (std::size_t b = 0; b < buckets_; ++b)
        datas.emplace_back(DataDoBucket(b));

    if (layout_ == Layout::SemRateio)
        resultado_.AcrescentarLinhas(linhasCtb_.size(), [&](std::size_t i, std::vector<Variant>& v) {
            const auto& l = linhasCtb_[i];
            v[0] = Variant(l.linhaBranco);
            v[2] = Variant(static_cast<long long>(l.conta));
            v[3] = Variant(l.id);
            v[4] = Variant(l.tipo);
            v[5] = Variant(l.classif);
            v[6] = Variant(l.descr);
            v[7] = l.estab;
            v[8] = l.data;
            for (std::size_t k = 0; k < kQtdValores; ++k)
                v[9 + k] = Variant(l.v[k]);
        });

    resultado_.AcrescentarLinhas(folhas_.size() * porFolha, [&](std::size_t i, std::vector<Variant>& v) {
        const std::size_t f = i / porFolha;
        if (f != folhaDoBloco) {
            calcular(f);
            folhaDoBloco = f;
        }
        const std::size_t resto = i % porFolha;
        const auto& folha = folhas_[f];
        v[0] = Variant(2);
        v[1] = Variant(static_cast<long long>(folha.centro));
        v[2] = Variant(static_cast<long long>(folha.conta));
        v[3] = Variant(titulos_[folha.pai].id);
        v[4] = Variant(kAnalitico);
        v[5] = Variant(folha.classif);
        v[6] = Variant(folha.descr);
        v[7] = Variant(estabDoSlot(resto % slots));
        v[8] = datas[resto / slots];
        for (std::size_t k = 0; k < kQtdValores; ++k)
            v[9 + k] = Variant(bloco[resto][k]);
    });
    if (!comTotais) return;
    if (Checkpoint()) return;

    processo_.Progresso().Texto("Incluindo contas Sintéticas");
    std::vector<std::size_t> comTotal;
    for (std::size_t t = 0; t < titulos_.size(); ++t)
        if (blocoDoTitulo[t] != kSemTotal) comTotal.push_back(t);
    resultado_.AcrescentarLinhas(comTotal.size() * porFolha, [&](std::size_t i, std::vector<Variant>& v) {
        const std::size_t t = comTotal[i / porFolha];
        const std::size_t resto = i % porFolha;
        const auto& valores = totais[blocoDoTitulo[t] + resto];
        const auto& titulo = titulos_[t];
        v[0] = Variant(titulo.linhaBranco);
        if (layout_ == Layout::CentroConta)
            v[1] = Variant(static_cast<long long>(titulo.centro));
        else
            v[2] = Variant(static_cast<long long>(titulo.conta));
        v[3] = Variant(titulo.id);
        v[4] = Variant(titulo.tipo);
        v[5] = Variant(titulo.classif);
        v[6] = Variant(titulo.descr);
        v[7] = Variant(estabDoSlot(resto % slots));
        v[8] = datas[resto / slots];
        for (std::size_t k = 0; k < kQtdValores; ++k)
            v[9 + k] = Variant(valores[k]);
    });
}

void Execucao::Executar() {
    processo_.Progresso().Texto("Inicio");
    processo_.Param("pUsouValorCotacaoInvalida").SetValue("0");
    processo_.Param("pImplSaldoMoedaInvalida").SetValue("0");
    resultado_.SetIndexFieldNames("");
    resultado_.SetFiltered(false);
    resultado_.EmptyDataSet();
    resultado_.LogChanges(false);
    CarregarParametros();

    processo_.Progresso().Texto("Validando Moeda Funcional");
    moedaFuncional_ = moeda_ != 0 && fw::TnUtilOpcaoMoedaFuncional(con_).TemFilialComOpcaoValida(
                                         empresa_, moeda_, estab_, dataInicial_, dataFinal_);
    processo_.Progresso().Texto("Carregando Configuração do Plano de Contas");
    CarregarConfiguracoes();
    CarregarPlanos();
    if (Checkpoint()) return;

    if (listarCentroSint_ && !centro_.empty()) ListarCentrosAnaliticos();
    if (layout_ == Layout::SemRateio) {
        GerarSaldoContabil();
        CarregarContasAnaliticasCentroCusto();
    } else if (layout_ == Layout::CentroConta) {
        CriarPlanoCentroCustoContaCtb();
    } else {
        CriarPlanoContaCtbCentroCusto();
    }
    OrdenarFolhas();
    if (Checkpoint()) return;

    if (!semSaldoAnterior_) LerSaldoAnterior();
    LerMovimento();
    ReportarImplantacaoSemSaldoCtb();
    PrepararListaEstab();
    buckets_ = agrupar_ == 1   ? static_cast<std::size_t>(dataFinal_.Serial() - dataInicial_.Serial() + 1)
               : agrupar_ == 2 ? static_cast<std::size_t>(Bucket(dataFinal_) + 1)
                               : 1;
    if (Checkpoint()) return;

    TransferirResultado();
    if (cotacaoInvalida_) processo_.Param("pUsouValorCotacaoInvalida").SetValue("1");
    if (Checkpoint()) return;
    // An empty result is no success: say what was found nothing for.
    if (resultado_.RecordCount() == 0) {
        processo_.MsgTree(
            fw::TipoMensagem::Aviso,
            fmt::format("Nenhum saldo gerencial gerado: a empresa {} não tem centros de custo ou "
                        "contas que atendam aos filtros no período {} a {}",
                        empresa_, dataInicial_.ToString(), dataFinal_.ToString()));
        return;
    }
    processo_.MsgTree(fw::TipoMensagem::Sucesso,
                      fmt::format("Saldos gerenciais gerados: {} linhas", resultado_.RecordCount()));
}

} // namespace gerar_saldo_ger

TVornDPGerarSaldoGerIndividual::TVornDPGerarSaldoGerIndividual(fw::Sessao& s)
    : TnDMPowerParam(s, gerar_saldo_ger::kDeclaracao) {}

void TVornDPGerarSaldoGerIndividual::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& resultado = Resultado("nClientDataSet");
    const bool semRateio = Param("pListaContaSemRateio").GetAsInteger() == 1;
    resultado.DisableControls();
    try {
        gerar_saldo_ger::Execucao(*this, resultado).Executar();
    } catch (...) {
        resultado.EnableControls();
        throw;
    }
    // Callers order the result themselves; without apportionment it stays keyed on the account.
    if (semRateio) resultado.SetIndexFieldNames("CONTACTB");
    resultado.EnableControls();
}

static const fw::RegistrarClasse<TVornDPGerarSaldoGerIndividual> regDPGerarSaldoGerIndividual{
    "TVornDPGerarSaldoGerIndividual", "TnDMPowerParam",
    fw::AcoesDoProcesso(gerar_saldo_ger::kDeclaracao, "TVornDPGerarSaldoGerIndividual")};

} // namespace vorn
