#include "entry_views/ledger_processes/VornDPGerarSaldoDRECtb_U.h"

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {

namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseGerarSaldoDRECtb = "TVornDPGerarSaldoDRECtb";
constexpr const char* kClasseSaldoIndividualDRE = "TVornDPGerarSaldoCtbIndividual";

const fw::DeclaracaoProcesso kDeclaracaoGerarSaldoDRECtb{
    .caption = "Gerar Saldo Demonstração Contábil",
    .itens =
        {
            {.alias = "pCodigoEmpresa",
             .caption = "Empresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .reset = "",
             .requerido = true},
            fw::ItemTipoSaldoCtbSaldo(),
            {.alias = "pCodigoEstabInclusion",
             .caption = "Estabelecimentos",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .reset = ""},
            fw::ItemDataInicialSaldo(),
            fw::ItemDataFinalSaldo(),
            {.alias = "pTipoProcesso",
             .caption = "Processar",
             .hint = "Informe o tipo de processamento",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .reset = "1",
             .listaValores = "DRE=1;DRA=7;DOAR=2;DVA=3;DFCD=4;DFCI=5;DLPA=6"},
            fw::ItemFiltroOrigemLctoSaldo(),
            // Callers may clear it; a running report is handed as the typed object kObjReferReport.
            {.alias = "pReferReport",
             .tipo = TipoItemParam::Texto,
             .reset = "",
             .visivel = false,
             .salvar = false},
            {.alias = "pCodigoIdioma", .tipo = TipoItemParam::Inteiro, .visivel = false},
            {.alias = "pCodigoMoeda", .tipo = TipoItemParam::Inteiro, .visivel = false},
            {.alias = "pIgnorarSaldoAnt",
             .caption = "Ignorar Saldo Anterior",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .visivel = false},
            {.alias = "pValidarPeriodoIFRS",
             .caption = "Validar Período IFRS",
             .hint = "Informe se deve aplicar a validação do período do IFRS",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1"},
        },
    .resultados =
        {{.nome = "cdsDRE",
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Integer, .caption = "Empresa"},
               {.nome = "CODIGODRE", .tipo = TipoCampo::Smallint, .caption = "Demonstração"},
               {.nome = "TIPOCLASSIFDRE",
                .tipo = TipoCampo::Smallint,
                .caption = "Tipo Classificação",
                .dicionario = "DICTIPOCLASSIFDRE"},
               {.nome = "CLASSIFCONTADRE",
                .tipo = TipoCampo::String,
                .tamanho = 40,
                .caption = "Classificação"},
               {.nome = "ORIGEMCONTA", .tipo = TipoCampo::Smallint, .caption = "Origem"},
               {.nome = "CONTADRE", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "FORMULACONTADRE", .tipo = TipoCampo::String, .tamanho = 4000, .caption = "Fórmula"},
               {.nome = "DESCRCONTADRE", .tipo = TipoCampo::String, .tamanho = 105, .caption = "Descrição"},
               {.nome = "IMPRIMIRCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Imprimir"},
               {.nome = "CALCULARCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Calcular"},
               {.nome = "IMPCONTADREREGIME", .tipo = TipoCampo::Smallint, .caption = "Imprimir por Regime"},
               {.nome = "TIPOSALDOCONTACTB", .tipo = TipoCampo::Smallint, .caption = "Tipo Saldo"},
               {.nome = "NATUREZACONTADRE", .tipo = TipoCampo::Smallint, .caption = "Natureza"},
               {.nome = "SALDOATUAL",
                .tipo = TipoCampo::FMTBcd,
                .tamanho = 14,
                .escala = 2,
                .caption = "Saldo"},
               {.nome = "MOVIMENTO", .tipo = TipoCampo::String, .tamanho = 1, .caption = "Movimento"},
               {.nome = "CLASSIFCONTA",
                .tipo = TipoCampo::String,
                .tamanho = 30,
                .caption = "Classif. Conta"},
               {.nome = "CONTASPEDSUBTOTAL",
                .tipo = TipoCampo::String,
                .tamanho = 1,
                .caption = "Subtotal SPED"},
               {.nome = "SALDOANTERIOR",
                .tipo = TipoCampo::String,
                .tamanho = 1,
                .caption = "Saldo Anterior"},
               {.nome = "CLASSIFDESCRICAO", .tipo = TipoCampo::String, .tamanho = 140, .caption = "Linha"},
               {.nome = "nivel", .tipo = TipoCampo::String, .tamanho = 1, .caption = "Nível"},
               {.nome = "NIVELCONTASUPERIOR",
                .tipo = TipoCampo::String,
                .tamanho = 1,
                .caption = "Nível Superior"},
               {.nome = "CLASSIFCONTAPAI",
                .tipo = TipoCampo::String,
                .tamanho = 1,
                .caption = "Classificação Pai"},
               {.nome = "DESCRICAOAGRUPADOR",
                .tipo = TipoCampo::String,
                .tamanho = 100,
                .caption = "Descrição Agrupador"}}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldo Demonstração Contábil",
               .controlaDireito = false}},
};

constexpr int kLinhaDemonstracao = 1;
constexpr int kLinhaConta = 2;
constexpr int kTipoNormal = 1;
constexpr int kTipoFormula = 3;

bool EhLinhaResultadoDRE(int tipo) {
    return tipo == 2 || tipo == 4 || tipo == 5;
}

// One row of the result.
struct LinhaDRE {
    int empresa = 0;
    int codigoDre = 0;
    int tipoClassif = kLinhaDemonstracao;
    std::string classifDre;
    int origem = 1;
    std::int64_t conta = 0;
    int tipo = kTipoNormal;
    std::string formula;
    std::string descricao;
    int imprimir = 0;
    int calcular = 0;
    int impRegime = 0;
    int tipoSaldo = 0;
    int natureza = 0;
    Decimal saldo;
    bool movimento = false;
    std::string classifConta;
    std::string spedSubtotal;
    std::string saldoAnteriorDlpa;
    std::string classifDescricao;
    std::string descrAgrupador;
    // Account rows: the chart's nature and classification group of the account.
    int naturSaldo = 0;
};

struct DetalheDRE {
    std::int64_t linha = 0;
    int operacao = 0;
};

// One run: what it reads and builds lives here and dies with it.
class ExecucaoDRE {
public:
    ExecucaoDRE(TVornDPGerarSaldoDRECtb& processo, fw::TnClientDataSet& resultado)
        : p_(processo), resultado_(resultado), con_(processo.GetSessao().GetConexao()) {}

    void Executar();
    // Writes the rows as they are now into the result.
    void Publicar();

private:
    void LerParametros();
    void LerLinhas();
    void ChecarPlano();
    std::vector<std::string> Mascaras();
    void ParametrizarGerador(fw::TnDMPowerParam& g, bool completo, bool comSaldoAnterior = true);
    bool PrecisaSaldoAnterior() const;
    fw::PtrDM GerarSaldos(bool comSaldoAnterior);
    void ContasRelacionadas(fw::TnClientDataSet& saldos);
    void Formulas(fw::TnClientDataSet& saldos);
    void TotalizarContasSinteticas();
    void LinhasResultado();
    Decimal ValorResultado(std::int64_t linha, std::vector<std::int64_t>& caminho);
    void LerValoresIFRS();
    void AplicarValoresIFRS();
    const Decimal* ValorIFRS(std::int64_t conta) const;
    LinhaDRE* LinhaDemonstracao(std::int64_t conta);

    TVornDPGerarSaldoDRECtb& p_;
    fw::TnClientDataSet& resultado_;
    fw::Conexao& con_;

    int empresa_ = 0;
    std::string estabs_;
    fw::Data inicio_;
    fw::Data fim_;
    int tipo_ = fw::kDemonstDRE;
    std::string demCtb_;
    std::string origens_;
    int tipoSaldo_ = 0;
    int idioma_ = 0;

    std::vector<LinhaDRE> linhas_;
    std::map<std::int64_t, std::size_t> indiceLinha_;
    std::map<std::int64_t, std::vector<DetalheDRE>> detalhes_;
    std::map<std::int64_t, Decimal> memoResultado_;
    // Line -> the value stated under IFRS for the period, which stands for the line in every total.
    std::map<std::int64_t, Decimal> valoresIFRS_;
};

void ExecucaoDRE::LerParametros() {
    empresa_ = p_.Param("pCodigoEmpresa").GetAsInteger();
    estabs_ = fw::Trim(p_.Param("pCodigoEstabInclusion").GetAsString());
    inicio_ = p_.Param("pDataInicial").GetAsDate();
    fim_ = p_.Param("pDataFinal").GetAsDate();
    tipo_ = p_.Param("pTipoProcesso").Vazio() ? fw::kDemonstDRE : p_.Param("pTipoProcesso").GetAsInteger();
    demCtb_ = fw::TnUtilDemonstContabil::Demonstrativo(tipo_);
    origens_ = fw::Trim(p_.Param("pFiltroOrigemLcto").GetAsString());
    tipoSaldo_ = p_.Param("pTipoSaldoCtb").GetAsInteger();
    idioma_ = p_.Param("pCodigoIdioma").GetAsInteger();
}

// The statement lines of the company's plan of the kind and the chart accounts related to them. The kind's
// suffix comes from the fixed list of kinds; every value is bound.
void ExecucaoDRE::LerLinhas() {
    const std::string& s = demCtb_;
    const auto linhas = fw::ExecutarSQL(
        con_,
        fmt::format("SELECT Cfg.CODIGOEMPRESA, DRE.CODIGODRE, DRE.TIPOCLASSIFDRE, DRE.CLASSIFCONTADRE, "
                    "DRE.CONTADRE, DRE.TIPOCONTADRE, DRE.FORMULACONTADRE, I.DESCRCONTADRE AS DESCRIDIOMA, "
                    "DRE.DESCRCONTADRE, DRE.IMPRIMIRCONTADRE, DRE.CALCULARCONTADRE, DRE.IMPCONTADREREGIME, "
                    "DRE.TIPOSALDOCONTACTB, DRE.NATUREZACONTADRE, DRE.CONTASPEDSUBTOTAL, DRE.SALDOANTERIOR, "
                    "CA.DESCRICAOAGRUPADOR FROM DRE "
                    "LEFT JOIN DREIDIOMA I ON I.CODIGODRE = DRE.CODIGODRE AND I.CONTADRE = DRE.CONTADRE "
                    "AND I.CODIGOIDIOMA = :pIdioma "
                    "JOIN CFGPLANOESPEC Cfg ON DRE.CODIGODRE = Cfg.CODIGO{0} "
                    "LEFT JOIN CFGDESCAGLUTINACAO CA ON DRE.CODIGOAGRUPADOR = CA.CODIGOAGRUPADOR "
                    "WHERE Cfg.CODIGOEMPRESA = :pEmpresa",
                    s),
        {idioma_, empresa_});
    for (const auto& r : linhas->Linhas()) {
        LinhaDRE l;
        l.empresa = r[0].AsInt();
        l.codigoDre = r[1].AsInt();
        l.tipoClassif = r[2].IsNull() ? kLinhaDemonstracao : r[2].AsInt();
        l.classifDre = r[3].AsString();
        l.origem = 1;
        l.conta = r[4].AsInt64();
        l.tipo = r[5].AsInt();
        l.formula = r[6].AsString();
        l.descricao = r[7].IsNull() ? r[8].AsString() : r[7].AsString();
        l.imprimir = r[9].AsInt();
        l.calcular = r[10].AsInt();
        l.impRegime = r[11].AsInt();
        l.tipoSaldo = r[12].AsInt();
        l.natureza = r[13].AsInt();
        l.spedSubtotal = r[14].AsString();
        l.saldoAnteriorDlpa = r[15].AsString();
        l.descrAgrupador = r[16].AsString();
        l.classifConta = l.classifDre;
        l.classifDescricao = l.classifDre + "-" + r[8].AsString();
        linhas_.push_back(std::move(l));
    }
    const auto contas = fw::ExecutarSQL(
        con_,
        fmt::format("SELECT PE.CODIGOEMPRESA, PE.CODIGO{0}, DR.CLASSIFCONTADRE, PE.CONTACTB, "
                    "IE.DESCRCONTA AS DESCRIDIOMA, PE.DESCRCONTA, DR.IMPRIMIRCONTADRE, DR.CALCULARCONTADRE, "
                    "DR.IMPCONTADREREGIME, DR.TIPOSALDOCONTACTB, DR.NATUREZACONTADRE, PE.CLASSIFCONTA, "
                    "DR.CONTASPEDSUBTOTAL, DR.SALDOANTERIOR, DR.DESCRCONTADRE, CA.DESCRICAOAGRUPADOR, "
                    "PE.NATURSALDO FROM PLANOESPEC PE "
                    "LEFT JOIN PLANOESPECIDIOMA IE ON IE.CODIGOEMPRESA = PE.CODIGOEMPRESA AND "
                    "IE.CONTACTB = PE.CONTACTB AND IE.CODIGOIDIOMA = :pIdioma "
                    "JOIN CFGPLANOESPEC Cfg ON PE.CODIGOEMPRESA = Cfg.CODIGOEMPRESA AND "
                    "PE.CODIGO{0} = Cfg.CODIGO{0} "
                    "JOIN DRE DR ON PE.CODIGO{0} = DR.CODIGODRE AND PE.CONTA{0} = DR.CONTADRE "
                    "LEFT JOIN CFGDESCAGLUTINACAO CA ON DR.CODIGOAGRUPADOR = CA.CODIGOAGRUPADOR "
                    "WHERE PE.CODIGOEMPRESA = :pEmpresa",
                    s),
        {idioma_, empresa_});
    for (const auto& r : contas->Linhas()) {
        LinhaDRE l;
        l.empresa = r[0].AsInt();
        l.codigoDre = r[1].AsInt();
        l.tipoClassif = kLinhaConta;
        l.classifDre = r[2].AsString();
        l.origem = 2;
        l.conta = r[3].AsInt64();
        l.tipo = kTipoNormal;
        l.descricao = r[4].IsNull() ? r[5].AsString() : r[4].AsString();
        l.imprimir = r[6].AsInt();
        l.calcular = r[7].AsInt();
        l.impRegime = r[8].AsInt();
        l.tipoSaldo = r[9].AsInt();
        l.natureza = r[10].AsInt();
        l.classifConta = r[11].AsString();
        l.spedSubtotal = r[12].AsString();
        l.saldoAnteriorDlpa = r[13].AsString();
        l.classifDescricao = l.classifDre + "-" + r[14].AsString();
        l.descrAgrupador = r[15].AsString();
        l.naturSaldo = r[16].AsInt();
        linhas_.push_back(std::move(l));
    }
    std::stable_sort(linhas_.begin(), linhas_.end(), [](const LinhaDRE& a, const LinhaDRE& b) {
        return std::tie(a.empresa, a.codigoDre, a.classifDre, a.tipoClassif, a.tipoSaldo) <
               std::tie(b.empresa, b.codigoDre, b.classifDre, b.tipoClassif, b.tipoSaldo);
    });
    for (std::size_t i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].tipoClassif == kLinhaDemonstracao) indiceLinha_.emplace(linhas_[i].conta, i);
}

void ExecucaoDRE::ChecarPlano() {
    if (linhas_.empty() ||
        !fw::ExecutarSQL(con_, "SELECT 1 FROM DRE WHERE CODIGODRE = :pCodigoDRE", {linhas_.front().codigoDre})
             ->RecordCount())
        throw fw::ENError("Empresa não possuí código de Demonstrações Contábeis vinculado no campo DRE da "
                          "configuração do plano específico. Favor Verifique.");
    const int plano = linhas_.front().codigoDre;
    const auto detalhes = fw::ExecutarSQL(
        con_, "SELECT CONTADRE, CONTADRECALC, OPERACAO FROM DREDETALHE WHERE CODIGODRE = :pCodigoDRE",
        {plano});
    std::set<std::int64_t> proprias;
    for (const auto& r : detalhes->Linhas()) {
        const auto linha = r[0].AsInt64();
        const auto calc = r[1].AsInt64();
        detalhes_[linha].push_back({calc, r[2].AsInt()});
        const auto* l = LinhaDemonstracao(linha);
        if (linha == calc && l && EhLinhaResultadoDRE(l->tipo)) proprias.insert(linha);
    }
    if (!proprias.empty()) {
        std::string contas;
        for (auto c : proprias)
            contas += (contas.empty() ? "" : ", ") + std::to_string(c);
        throw fw::ENError("A conta " + contas +
                          " tem configurada na sua Fórmula de Cálculo ela mesma. Por favor ajustar, para que "
                          "possa dar andamento no processo.");
    }
}

LinhaDRE* ExecucaoDRE::LinhaDemonstracao(std::int64_t conta) {
    const auto it = indiceLinha_.find(conta);
    return it == indiceLinha_.end() ? nullptr : &linhas_[it->second];
}

std::vector<std::string> ExecucaoDRE::Mascaras() {
    const auto mascara = fw::ExecutarSQL(
        con_, "SELECT MASCCLASSIFDRE FROM CFGDRE WHERE CODIGODRE = :pCodigoDRE", {linhas_.front().codigoDre});
    std::vector<std::string> niveis;
    if (mascara->IsEmpty()) return niveis;
    const auto texto = mascara->Valor(0, 0).AsString();
    std::size_t inicio = 0;
    for (;;) {
        const auto fim = texto.find('.', inicio);
        niveis.push_back(texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (fim == std::string::npos) break;
        inicio = fim + 1;
    }
    return niveis;
}

void ExecucaoDRE::ParametrizarGerador(fw::TnDMPowerParam& g, bool completo, bool comSaldoAnterior) {
    g.LimparParamsINI();
    g.AplicarTextos(
        {{"pCodigoEmpresa", std::to_string(empresa_)},
         {"pCodigoEstab", estabs_},
         {"pContaCtb", ""},
         {"pClassifConta", ""},
         {"pDataInicial", inicio_.IsNull() ? "" : inicio_.ToString()},
         {"pDataFinal", fim_.IsNull() ? "" : fim_.ToString()},
         {"pCodigoHistCtb", ""},
         {"pFiltroOrigemLcto", origens_},
         {"pRelacionarEstab", "0"},
         {"pTipoAgruparData", "0"},
         {"pTotalizarSintetica", "1"},
         {"pConsiderarFiltroLctoCtb", "1"},
         {"pTipoSaldoCtb", std::to_string(tipoSaldo_)},
         {"pCodigoIdioma", p_.Param("pCodigoIdioma").GetAsString()},
         {"pCodigoMoeda", p_.Param("pCodigoMoeda").Vazio() ? "0" : p_.Param("pCodigoMoeda").GetAsString()}});
    if (completo)
        g.AplicarTextos({{"pIgnorarSaldoAnt", p_.Param("pIgnorarSaldoAnt").GetAsString()},
                         {"pValidarPeriodoIFRS", p_.Param("pValidarPeriodoIFRS").GetAsString()}});
    g.AplicarTextos({{"pSemSaldoAnterior", comSaldoAnterior ? "0" : "1"}});
}

// Only an account taking its opening or closing balance, or a formula (which may name any balance of the
// chart), needs the balances before the period.
bool ExecucaoDRE::PrecisaSaldoAnterior() const {
    return std::any_of(linhas_.begin(), linhas_.end(), [](const LinhaDRE& l) {
        return (l.tipoClassif == kLinhaConta && (l.tipoSaldo == 1 || l.tipoSaldo == 5)) ||
               (l.tipoClassif == kLinhaDemonstracao && l.tipo == kTipoFormula);
    });
}

fw::PtrDM ExecucaoDRE::GerarSaldos(bool comSaldoAnterior) {
    auto dm = fw::CriarDMNovo(kClasseSaldoIndividualDRE);
    auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    ParametrizarGerador(gerador, true, comSaldoAnterior);
    gerador.Executar();
    return dm;
}

// Every account of a line gets one balance figure, signed from the account's nature to the line's, and the
// classification one level below its line.
void ExecucaoDRE::ContasRelacionadas(fw::TnClientDataSet& saldos) {
    const auto mascaras = Mascaras();
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con_, empresa_);
    std::map<std::int64_t, std::array<Decimal, 5>> valores;
    {
        auto copia = fw::TnClientDataSet::CloneCDS(saldos);
        auto& fConta = copia->FieldByName("CONTACTB");
        auto& fEstab = copia->FieldByName("CODIGOESTAB");
        const char* campos[] = {"SALDOANTERIOR", "MOVIMENTO", "DEBITO", "CREDITO", "SALDOATUAL"};
        for (copia->First(); !copia->Eof(); copia->Next()) {
            if (!fEstab.IsNull() && fEstab.AsInteger() != 0) continue;
            auto& v = valores[fConta.AsInt64()];
            for (std::size_t i = 0; i < 5; ++i) {
                const auto& f = copia->FieldByName(campos[i]);
                v[i] = f.IsNull() ? Decimal{} : f.AsDecimal();
            }
        }
    }
    for (auto& l : linhas_) {
        if (l.tipoClassif != kLinhaConta) continue;
        const auto n = static_cast<std::size_t>(fw::ContarQtdeChar(l.classifDre, '.') + 1);
        std::string segmento = n < mascaras.size() ? mascaras[n] : "000";
        std::replace(segmento.begin(), segmento.end(), '9', '0');
        std::string sufixo = "1";
        if (segmento.size() > 1) sufixo = std::string(segmento.size() - 1, '0') + "1";
        l.classifDre += "." + sufixo;
        Decimal v;
        if (const auto it = valores.find(l.conta);
            it != valores.end() && l.tipoSaldo >= 1 && l.tipoSaldo <= 5)
            v = it->second[static_cast<std::size_t>(l.tipoSaldo - 1)];
        const int naturezaGrupo =
            cfg.NaturezaGrupo(fw::NumeroGrupo(l.classifConta) == 0 ? 1 : fw::NumeroGrupo(l.classifConta))
                .value_or(0);
        Decimal r = v;
        if (naturezaGrupo != l.naturSaldo) r = -v;
        if (l.naturSaldo != l.natureza) r = -r;
        l.saldo = r;
        l.movimento = !r.IsZero();
    }
}

void ExecucaoDRE::Formulas(fw::TnClientDataSet& saldos) {
    fw::TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    auto segundo = fw::CriarDMNovo(kClasseSaldoIndividualDRE);
    auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*segundo);
    ParametrizarGerador(gerador, false);
    regra.SetcdsPlano(&saldos);
    regra.SetDataModule(&gerador);
    // A line stated under IFRS is its stated value for the formulas that refer to it.
    regra.SetFormulaDaLinha([this](std::int64_t conta) -> std::optional<std::string> {
        const auto* l = LinhaDemonstracao(conta);
        if (!l || l->tipo != kTipoFormula) return std::nullopt;
        if (const auto* ifrs = ValorIFRS(conta)) return "(" + ifrs->ToString() + ")";
        return fw::Trim(l->formula).empty() ? std::string("0") : l->formula;
    });
    for (auto& l : linhas_) {
        if (l.tipoClassif != kLinhaDemonstracao || l.tipo != kTipoFormula || ValorIFRS(l.conta)) continue;
        Decimal valor;
        if (!fw::Trim(l.formula).empty()) {
            try {
                valor = regra.ExecutarFormulaLinha(l.conta, l.formula);
            } catch (const fw::EFormulaInvalida& e) {
                // Only a text that cannot be read is a syntax problem; a reference is named as it is.
                const auto prefixo = e.Sintaxe() ? "Problema de sintaxe na fórmula!" : "Problema na fórmula!";
                throw fw::ENError(fmt::format("{} Conta {}: {} - {}   {}\r\nErro: {}", prefixo, demCtb_,
                                              l.conta, l.classifDre, l.descricao, e.what()));
            }
        }
        if (!valor.IsZero()) l.saldo = valor;
    }
    for (const auto linha : regra.LinhasComDivisaoPorZero()) {
        const auto* l = LinhaDemonstracao(linha);
        p_.Msg(fw::TipoMensagem::Aviso,
               fmt::format(
                   "A fórmula da conta {}: {} - {}   {} divide por zero; a divisão foi considerada zero.",
                   demCtb_, linha, l ? l->classifDre : std::string(), l ? l->descricao : std::string()));
    }
    regra.UnregistrarDreDoar();
}

// Each Normal line gets every account row and formula line below it, signed by the two natures.
void ExecucaoDRE::TotalizarContasSinteticas() {
    fw::TnUtilDemonstContabil util(con_);
    util.CarregarRegimeEmpresa(empresa_, inicio_);
    struct Total {
        int natureza;
        Decimal saldo;
        bool movimento = false;
    };
    std::map<std::string, Total> totais;
    // Normal lines stated under IFRS: what lies below them stops there, and their value goes up instead.
    std::set<std::string> declaradas;
    for (const auto& l : linhas_)
        if (l.tipoClassif == kLinhaDemonstracao && l.tipo == kTipoNormal) {
            totais.try_emplace(l.classifDre, Total{l.natureza, {}});
            if (ValorIFRS(l.conta)) declaradas.insert(l.classifDre);
        }
    const auto somarAcima = [&](const LinhaDRE& l, std::string c, bool contaSemLinha) {
        for (; !fw::Trim(c).empty(); c = fw::RetirarUltimoNivelClassificacao(c)) {
            const auto it = totais.find(c);
            if (it == totais.end()) {
                if (!contaSemLinha || c == l.classifDre) continue;
                throw fw::ENError(
                    fmt::format("Problema com a conta {}. A conta totalizadora com classificação "
                                "({}) é do tipo FÓRMULA/RESULTADO e está relacionada a contas "
                                "contábeis.",
                                l.conta, c));
            }
            if (declaradas.contains(c)) return;
            if (it->second.natureza == l.natureza)
                it->second.saldo += l.saldo;
            else
                it->second.saldo -= l.saldo;
            if (!l.saldo.IsZero()) it->second.movimento = true;
        }
    };
    for (const auto& l : linhas_) {
        if (l.tipoClassif != kLinhaConta && l.tipo != kTipoFormula) continue;
        if (!fw::TnUtilDemonstContabil::PossoCalcularEImpirmirPeloSaldo(l.imprimir, l.calcular, l.saldo) ||
            !util.PossoImprimirPeloRegime(l.impRegime))
            continue;
        somarAcima(l, l.classifDre, true);
    }
    for (const auto& l : linhas_)
        if (l.tipoClassif == kLinhaDemonstracao && l.tipo == kTipoNormal && declaradas.contains(l.classifDre))
            somarAcima(l, fw::RetirarUltimoNivelClassificacao(l.classifDre), false);
    for (auto& l : linhas_)
        if (l.tipoClassif == kLinhaDemonstracao && l.tipo == kTipoNormal &&
            !declaradas.contains(l.classifDre)) {
            const auto& t = totais.at(l.classifDre);
            l.saldo = t.saldo;
            l.movimento = t.movimento;
        }
}

// The signed sum of a result line's items, each result line computed once; a line met again on its own
// path is a cycle.
Decimal ExecucaoDRE::ValorResultado(std::int64_t linha, std::vector<std::int64_t>& caminho) {
    if (const auto* ifrs = ValorIFRS(linha)) return *ifrs;
    if (const auto it = memoResultado_.find(linha); it != memoResultado_.end()) return it->second;
    if (std::find(caminho.begin(), caminho.end(), linha) != caminho.end()) {
        std::string texto;
        for (auto it = std::find(caminho.begin(), caminho.end(), linha); it != caminho.end(); ++it)
            texto += std::to_string(*it) + " -> ";
        throw fw::ENError("As contas de resultado " + texto + std::to_string(linha) +
                          " formam um ciclo na sua Fórmula de Cálculo. Por favor ajustar, para que possa dar "
                          "andamento no processo.");
    }
    const auto detalhes = detalhes_.find(linha);
    if (detalhes == detalhes_.end()) return {};
    caminho.push_back(linha);
    Decimal total;
    for (const auto& d : detalhes->second) {
        const auto* item = LinhaDemonstracao(d.linha);
        Decimal valor;
        if (!item) {
            p_.Msg(fw::TipoMensagem::Aviso,
                   fmt::format(
                       "A conta de resultado {} lista na sua Fórmula de Cálculo a conta {}, que não existe "
                       "na demonstração; ela foi considerada com valor zero.",
                       linha, d.linha));
        } else if (EhLinhaResultadoDRE(item->tipo)) {
            valor = ValorResultado(d.linha, caminho);
        } else {
            valor = item->saldo;
        }
        if (d.operacao == 1)
            total += valor;
        else
            total -= valor;
    }
    caminho.pop_back();
    memoResultado_[linha] = total;
    return total;
}

void ExecucaoDRE::LinhasResultado() {
    for (auto& l : linhas_) {
        if (l.tipoClassif != kLinhaDemonstracao || !EhLinhaResultadoDRE(l.tipo) || ValorIFRS(l.conta))
            continue;
        std::vector<std::int64_t> caminho;
        const Decimal total = ValorResultado(l.conta, caminho);
        if (!total.IsZero()) l.saldo = total;
    }
}

// The values stated under IFRS for the period, by line; of two dates in the period the later one counts.
void ExecucaoDRE::LerValoresIFRS() {
    const auto plano = fw::ExecutarSQL(
        con_,
        fmt::format("SELECT CODIGO{} FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa", demCtb_),
        {empresa_});
    if (plano->IsEmpty() || plano->Valor(0, 0).IsNull()) return;
    const auto valores = fw::ExecutarSQL(
        con_,
        "SELECT D.CONTADRE, D.VALOR FROM DREIFRSVALOR D WHERE D.CODIGOEMPRESA = :pCodigoEmpresa AND "
        "D.CODIGODRE = :pCodigoDRE AND D.DATA BETWEEN :pDataIni AND :pDataFin ORDER BY D.CONTADRE, D.DATA",
        {empresa_, plano->Valor(0, 0), inicio_, fim_});
    for (const auto& r : valores->Linhas())
        if (LinhaDemonstracao(r[0].AsInt64()))
            valoresIFRS_[r[0].AsInt64()] = r[1].IsNull() ? Decimal{} : r[1].AsDecimal();
}

// A stated value replaces its line before anything is computed from it, so totals, formulas and results
// add up with what the statement shows.
void ExecucaoDRE::AplicarValoresIFRS() {
    for (const auto& [conta, valor] : valoresIFRS_) {
        auto* l = LinhaDemonstracao(conta);
        l->saldo = valor;
        // A Normal line moves by its value; formula and result lines show no movement.
        if (l->tipo == kTipoNormal) l->movimento = !valor.IsZero();
    }
}

const Decimal* ExecucaoDRE::ValorIFRS(std::int64_t conta) const {
    const auto it = valoresIFRS_.find(conta);
    return it == valoresIFRS_.end() ? nullptr : &it->second;
}

void ExecucaoDRE::Executar() {
    LerParametros();
    if (p_.TemObjeto(kObjReferReport)) {
        const auto& report = p_.GetObjeto<TnReferReport>(kObjReferReport);
        if (report) report(1, 8);
    }
    LerLinhas();
    ChecarPlano();
    // The engine lists every account of the chart, with or without the opening balances.
    auto primeiro = GerarSaldos(PrecisaSaldoAnterior());
    auto& saldos = dynamic_cast<fw::TnDMPowerParam&>(*primeiro).Resultado("nClientDataSet");
    ContasRelacionadas(saldos);
    // Without any balance the statement stays at zero, formulas included.
    if (saldos.IsEmpty()) return;
    LerValoresIFRS();
    AplicarValoresIFRS();
    Formulas(saldos);
    primeiro.reset();
    TotalizarContasSinteticas();
    LinhasResultado();
}

void ExecucaoDRE::Publicar() {
    resultado_.EmptyDataSet();
    resultado_.AcrescentarLinhas(linhas_.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
        const auto& l = linhas_[i];
        v = {l.empresa,
             l.codigoDre,
             l.tipoClassif,
             l.classifDre,
             l.origem,
             fw::Variant(static_cast<long long>(l.conta)),
             l.tipo,
             l.formula,
             l.descricao,
             l.imprimir,
             l.calcular,
             l.impRegime,
             l.tipoSaldo,
             l.natureza,
             fw::RoundValor(l.saldo),
             l.movimento ? "1" : "0",
             l.classifConta,
             l.spedSubtotal,
             l.saldoAnteriorDlpa,
             l.classifDescricao,
             "0",
             "0",
             "0",
             l.descrAgrupador};
    });
    resultado_.SetIndexFieldNames("CODIGOEMPRESA;CODIGODRE;CLASSIFCONTADRE;TIPOCLASSIFDRE;CLASSIFCONTA");
    resultado_.First();
}

} // namespace

TVornDPGerarSaldoDRECtb::TVornDPGerarSaldoDRECtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclaracaoGerarSaldoDRECtb) {}

void TVornDPGerarSaldoDRECtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // The computation is for one company: a list or a range of companies would mix their plans.
    if (Param("pCodigoEmpresa").GetAsInteger() <= 0)
        throw fw::EnParam("pCodigoEmpresa", "Informe uma única empresa.");
    const int tipo = Param("pTipoProcesso").GetAsInteger();
    if (!Param("pTipoProcesso").Vazio() && (tipo < 1 || tipo > fw::TnUtilDemonstContabil::DemonstCount()))
        throw fw::EnParam("pTipoProcesso", "Tipo de demonstração inválido.");
}

void TVornDPGerarSaldoDRECtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& resultado = Resultado("cdsDRE");
    ExecucaoDRE execucao(*this, resultado);
    try {
        execucao.Executar();
    } catch (...) {
        // A failed run still shows what it computed.
        execucao.Publicar();
        throw;
    }
    execucao.Publicar();
}

static const fw::RegistrarClasse<TVornDPGerarSaldoDRECtb> regDPGerarSaldoDRECtb{
    kClasseGerarSaldoDRECtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclaracaoGerarSaldoDRECtb, kClasseGerarSaldoDRECtb)};

} // namespace vorn
