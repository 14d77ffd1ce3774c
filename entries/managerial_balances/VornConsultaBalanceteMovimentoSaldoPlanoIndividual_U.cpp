/*
 * Runs a balance generator for one period and returns its dataset under a key of company and
 * month. Executar picks the generator by GerarCentroCusto, sets its parameters by name, runs it,
 * sorts its dataset and records it in FLstDataSetSaldo in place of the previous entry. The
 * returned pointers lead into the generator, so they are of use only while this service lives and
 * until its next run.
 */
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoSaldoPlanoIndividual_U.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {

namespace {

using TextosSaldoPlanoIndividual = std::vector<std::pair<std::string, std::string>>;

// Every value goes in as text, dates included, and in list order, so an alias given twice keeps
// its last value.
void AplicarSaldoPlanoIndividual(fw::TnDMPowerParam& p, const TextosSaldoPlanoIndividual& valores) {
    for (const auto& [alias, valor] : valores)
        p.Param(alias).SetValue(valor);
}

// The company as a number; 0 when the text is not one.
long long NumeroEmpresaSaldoPlanoIndividual(const std::string& texto) {
    // Trimmed first, because from_chars does not skip leading blanks: " 12 " gives 12, while "1,2"
    // gives 0.
    const auto t = fw::Trim(texto);
    long long n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    return erro == std::errc{} && fim == t.data() + t.size() ? n : 0;
}

// Matches the code ZZ alone, bare or in single quotes and in either case. A filter that lists it
// among others does not match.
bool SemZeramentoGerSaldoPlanoIndividual(const std::string& filtro) {
    const auto f = fw::MaiusculaASCII(fw::Trim(filtro));
    return f == "ZZ" || f == "'ZZ'";
}

} // namespace

std::shared_ptr<TVornConsultaBalanceteMovimentoSaldoPlanoIndividual>
TVornConsultaBalanceteMovimentoSaldoPlanoIndividual::New() {
    return std::make_shared<TVornConsultaBalanceteMovimentoSaldoPlanoIndividual>();
}

// The pointers are dropped before the generator that owns their datasets. The tagged generator is
// destroyed by class and tag, and only if Executar asked for it; the managerial one goes with
// geradorGer_. Failures are logged, since an exception must not leave a destructor.
TVornConsultaBalanceteMovimentoSaldoPlanoIndividual::~TVornConsultaBalanceteMovimentoSaldoPlanoIndividual() {
    FLstDataSetSaldo.clear();
    if (!usouGeradorCtb_) return;
    try {
        fw::DestruirDM(kClasseGerarSaldoCtbBalancete, kTagGerarSaldoBalancete);
    } catch (const std::exception& e) {
        fw::Log::Erro("Liberando o gerador de saldos do balancete: {}", e.what());
    }
}

ISaldoPlanoIndividual&
TVornConsultaBalanceteMovimentoSaldoPlanoIndividual::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

std::map<std::string, fw::TnClientDataSet*>
TVornConsultaBalanceteMovimentoSaldoPlanoIndividual::Executar(fw::Data d1, fw::Data d2, bool porMes) {
    // Any mode other than 0 asks for rows per establishment in the same way; the differences
    // between modes are left to the row filters of the trial balance.
    const std::string relacionar = FParam.RelacionarEstab != 0 ? "1" : "0";
    fw::TnDMPowerParam* gerador = nullptr;
    if (!FParam.GerarCentroCusto) {
        // Set before the generator is created, so the destructor releases it even when a later
        // step throws.
        usouGeradorCtb_ = true;
        gerador = &fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoCtbBalancete, nullptr,
                                                       kTagGerarSaldoBalancete);
        gerador->LimparParamsINI();
        // The dates are those of this call, which may be a single month, and not the whole range
        // held in FParam. pTipoAgruparData changes with porMes, which gives the rows split by
        // month.
        AplicarSaldoPlanoIndividual(*gerador,
                                    {{"pCodigoEmpresa", FParam.CodigoEmpresa},
                                     {"pCodigoEstab", FParam.CodigoEstab},
                                     {"pTipoSaldoCtb", FParam.TipoSaldoCtb},
                                     {"pContaCtb", ""},
                                     {"pClassifConta", ""},
                                     {"pDataInicial", d1.ToISO()},
                                     {"pDataFinal", d2.ToISO()},
                                     {"pCodigoHistCtb", ""},
                                     {"pFiltroOrigemLcto", FParam.FiltroLctoAtivo},
                                     {"pRelacionarEstab", relacionar},
                                     {"pTipoAgruparData", porMes ? "2" : "0"},
                                     {"pTotalizarSintetica", "1"},
                                     {"pConsiderarFiltroLctoCtb", "1"},
                                     {"pListarContasMovimentoZero", FParam.ImpSaldoZero},
                                     {"pCodigoMoeda", FParam.CodigoMoeda},
                                     {"pCodigoIdioma", FParam.CodigoIdioma},
                                     {"pGerarMoedaFuncionalEmReais", FParam.GerarMoedaFuncionalEmReais}});
    } else {
        // The managerial generator belongs to another module library, which may not be installed.
        if (!fw::AcharClasse(kClasseGerarSaldoGerBalancete))
            throw fw::ENError(
                fmt::format("Os valores por centro de custo precisam do gerador de saldos gerenciais "
                            "({}), que não está instalado",
                            kClasseGerarSaldoGerBalancete));
        // Each run takes a new instance and lets go of the one before, so a dataset pointer from
        // an earlier call must no longer be used.
        geradorGer_ = fw::CriarDMNovo(kClasseGerarSaldoGerBalancete);
        // The class is found by its name at run time, so its type has to be checked before
        // parameters can be set.
        gerador = dynamic_cast<fw::TnDMPowerParam*>(geradorGer_.get());
        if (!gerador) throw fw::ENError(fmt::format("{} não é um processo", kClasseGerarSaldoGerBalancete));
        // porMes has no effect here: pTipoAgruparData stays "0", and the caller must run this
        // generator once per month to get months apart.
        TextosSaldoPlanoIndividual valores{{"pCodigoEmpresa", FParam.CodigoEmpresa},
                                           {"pCodigoEstab", FParam.CodigoEstab},
                                           {"pClassifCentroCusto", ""},
                                           {"pContaCtb", ""},
                                           {"pClassifContaCtb", ""},
                                           {"pDataInicial", d1.ToISO()},
                                           {"pDataFinal", d2.ToISO()},
                                           {"pCodigoMoeda", FParam.CodigoMoeda},
                                           {"pRelacionarEstab", relacionar},
                                           {"pTipoAgruparData", "0"},
                                           {"pTipoMesclarPlano", "2"},
                                           {"pConsiderarFiltroLctoCtb", "1"},
                                           {"pFiltroOrigemLcto", FParam.FiltroLctoAtivo},
                                           {"pListarContasMovimentoZero", FParam.ImpSaldoZero},
                                           {"pListarCentroSint", "1"},
                                           {"pListarSinteticasSemAnaliticas", "0"},
                                           {"pListaContaSemRateio", "1"},
                                           {"pCodigoIdioma", FParam.CodigoIdioma}};
        // Sent only for this filter; in other cases the parameter is not set here.
        if (SemZeramentoGerSaldoPlanoIndividual(FParam.FiltroLctoAtivo))
            valores.emplace_back("pConsiderarZeramentoGer", "0");
        AplicarSaldoPlanoIndividual(*gerador, valores);
    }
    gerador->Executar();
    auto& resultado = gerador->Componente<fw::TnClientDataSet>("nClientDataSet");
    // By month first, so each month's rows can be taken as a range.
    resultado.SetIndexFieldNames(porMes ? "DATASALDO;CLASSIFCONTA;TIPOCONTA;DESCRCONTA;CONTACTB;CODIGOESTAB"
                                        : "CLASSIFCONTA;TIPOCONTA;DESCRCONTA;CONTACTB;DATASALDO;CODIGOESTAB");
    resultado.First();
    // One entry at a time. Company 12 with d1 15/03/2024 gives "12|032024", and the key names the
    // month of d1 even when the range covers several. The caller receives a copy of the map, so
    // clearing it on the next run does not disturb a loop over the earlier one.
    FLstDataSetSaldo.clear();
    FLstDataSetSaldo.emplace(fmt::format("{}|{:02}{:04}",
                                         NumeroEmpresaSaldoPlanoIndividual(FParam.CodigoEmpresa), d1.Mes(),
                                         d1.Ano()),
                             &resultado);
    return FLstDataSetSaldo;
}

} // namespace vorn
