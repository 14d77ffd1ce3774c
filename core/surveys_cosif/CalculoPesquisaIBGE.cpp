/*
 * Works out the value of each configured survey column of one company and stores it in
 * RESULTPESQIBGETEMP. Two runs of the same balance engine supply a balance set and a history set
 * to a rule object, which evaluates the column formulas against them. A formula that is empty or
 * invalid does not stop the run: its column is stored as 0 and a notice is returned. The engines
 * must have run before the rule object is given their data, and they must outlive it.
 */
#include "core/surveys_cosif/CalculoPesquisaIBGE.h"

#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <utility>

namespace vorn {
namespace {

constexpr const char* kMotorCalculoPesquisaIBGE = "TVornDPGerarSaldoCtbIndividual";
// The tags tell apart two instances of the same engine class. With a single tag, the second run
// would not have an instance of its own to fill.
constexpr const char* kTagSaldoCalculoPesquisaIBGE = "IBGESaldoCtbCF";
constexpr const char* kTagHistCalculoPesquisaIBGE = "IBGESaldoCtbCFHist";

// The user's active entry filter never shapes survey balances: with "Ignorar Zeramento" the origin filter ZZ
// takes its place, otherwise no filter applies.
std::vector<std::pair<std::string, std::string>>
ParamsMotorCalculoPesquisaIBGE(const ParametrosCalculoPesquisaIBGE& p) {
    // The engine takes its parameters as text, so flags become "1" or "0" and dates use ISO form.
    // The filter flag and the origin filter must move together: "1" goes with "ZZ", and "0" with
    // an empty filter.
    return {{"pCodigoEmpresa", std::to_string(p.empresa)},
            {"pCodigoEstab", ""},
            {"pContaCtb", ""},
            {"pClassifConta", ""},
            {"pCodigoMoeda", "0"},
            {"pRelacionarEstab", "0"},
            {"pTipoAgruparData", "0"},
            {"pTotalizarSintetica", "1"},
            {"pConsiderarFiltroLctoCtb", p.ignorarZeramento ? "1" : "0"},
            {"pDataInicial", p.dataInicial.ToISO()},
            {"pDataFinal", p.dataFinal.ToISO()},
            {"pFiltroOrigemLcto", p.ignorarZeramento ? "ZZ" : ""}};
}

// Destroys both engines when the calculation ends, by return or by exception, starting with the
// one created last.
struct MotoresCalculoPesquisaIBGE {
    ~MotoresCalculoPesquisaIBGE() {
        fw::DestruirDM(kMotorCalculoPesquisaIBGE, kTagHistCalculoPesquisaIBGE);
        fw::DestruirDM(kMotorCalculoPesquisaIBGE, kTagSaldoCalculoPesquisaIBGE);
    }
};

fw::TnDMPowerParam& RodarMotorCalculoPesquisaIBGE(const char* tag, const ParametrosCalculoPesquisaIBGE& p) {
    auto& motor = fw::CriarDMComo<fw::TnDMPowerParam>(kMotorCalculoPesquisaIBGE, nullptr, tag);
    // Parameters are cleared before the new ones are applied; the other order would wipe out what
    // this run has just set. The returned reference is valid until MotoresCalculoPesquisaIBGE
    // destroys the instance.
    motor.LimparParamsINI();
    motor.AplicarTextos(ParamsMotorCalculoPesquisaIBGE(p));
    motor.Executar();
    return motor;
}

// The value of one formula; nullopt with the reason when it is empty or cannot be read.
std::optional<fw::Decimal> AvaliarCalculoPesquisaIBGE(fw::TnDMRegraBaseCalculo& regra,
                                                      const std::string& formula, std::string& motivo) {
    if (fw::Trim(formula).empty()) {
        motivo = "fórmula não informada";
        return std::nullopt;
    }
    // Validation comes before execution and writes its own reason into motivo, so the caller can
    // quote it in the notice.
    if (!regra.ValidarFormulaDreDoar(formula, &motivo)) return std::nullopt;
    // A formula can pass validation and still fail when evaluated. Only an invalid formula becomes
    // a notice; other exceptions leave the function and end the run.
    try {
        return regra.ExecutarFormulaDreDoar(formula);
    } catch (const fw::EFormulaInvalida& e) {
        motivo = e.what();
        return std::nullopt;
    }
}

// The column's value, its adjusted value left as it is: one upsert per column, prepared once for the run.
fw::MergePreparado GravacaoValoresPesquisaIBGE(fw::Conexao& con) {
    // The first list is the key that decides between insert and update, and the second fixes the
    // order of the values. Each call to Executar must pass value, company, survey type and column
    // in exactly that order.
    return fw::MergePreparado(con, "RESULTPESQIBGETEMP",
                              {"CODIGOEMPRESA", "TIPOPESQUISA", "CODIGOCOLUNAIBGE"},
                              {"VALORFORMULA", "CODIGOEMPRESA", "TIPOPESQUISA", "CODIGOCOLUNAIBGE"});
}

} // namespace

ResultadoCalculoPesquisaIBGE CalcularValoresPesquisaIBGE(fw::Sessao& sessao,
                                                         const ParametrosCalculoPesquisaIBGE& parametros) {
    ResultadoCalculoPesquisaIBGE resultado;
    // Declared before the rule object so that it is destroyed after it: regra points at the data
    // of both engines. Being in place before they run, it also cleans up if the second run throws.
    MotoresCalculoPesquisaIBGE motores;
    auto& saldos = RodarMotorCalculoPesquisaIBGE(kTagSaldoCalculoPesquisaIBGE, parametros);
    auto& historico = RodarMotorCalculoPesquisaIBGE(kTagHistCalculoPesquisaIBGE, parametros);

    fw::TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    // Undoes the registration on the way out, including when an exception is thrown, and does so
    // while regra still exists because it is declared after it.
    struct Desregistrar {
        fw::TnDMRegraBaseCalculo& r;
        ~Desregistrar() { r.UnregistrarDreDoar(); }
    } desregistrar{regra};
    regra.SetcdsPlano(&saldos.Resultado("nClientDataSet"));
    regra.SetDataModule(&historico);

    auto& con = sessao.GetConexao();
    const auto formulas = con.ExecuteQuery(
        "SELECT A.CODIGOCOLUNAIBGE, A.TIPOPESQUISA, A.FORMULA FROM CONFIGIBGEDET A JOIN CONFIGIBGE B ON "
        "A.CODIGOEMPRESA = B.CODIGOEMPRESA AND A.TIPOPESQUISA = B.TIPOPESQUISA WHERE A.CODIGOEMPRESA = "
        ":pEmpresa "
        "ORDER BY A.CODIGOCOLUNAIBGE",
        {fw::Variant(parametros.empresa)});
    // Opened after the engines have run and the formulas are read, so it spans just the writes. An
    // exception midway leaves the function before Confirmar, so the columns written so far are not
    // confirmed.
    fw::Transacao transacao(con);
    auto gravacao = GravacaoValoresPesquisaIBGE(con);
    for (std::size_t i = 0; i < formulas->RecordCount(); ++i) {
        const auto coluna = formulas->Valor(i, 0);
        // A null formula is turned into an empty text, which then ends in the same "fórmula não
        // informada" notice as a blank one.
        const auto texto = formulas->Valor(i, 2).IsNull() ? std::string() : formulas->Valor(i, 2).AsString();
        std::string motivo;
        const auto valor = AvaliarCalculoPesquisaIBGE(regra, texto, motivo);
        // A missing value yields a notice but the row is still written with 0, replacing whatever
        // value an earlier run left for that column.
        if (!valor)
            resultado.avisos.push_back(
                fmt::format("Variável IBGE {}: {}; valor considerado 0.", coluna.AsString(), motivo));
        // The survey layouts take unsigned amounts.
        gravacao.Executar({fw::Variant(valor ? valor->Abs() : fw::Decimal()), fw::Variant(parametros.empresa),
                           formulas->Valor(i, 1), coluna});
        // Counts the columns written, including those stored as 0 with a notice.
        ++resultado.colunas;
    }
    transacao.Confirmar();
    return resultado;
}

} // namespace vorn
