#pragma once
// The income-statement consultation engine: small services made by the factory (Factory()), each given its
// own copy of the parameters. The statement plan is evaluated by the statement generator
// (TVornDPGerarSaldoDRECtb, by class name); the engine picks the printable lines, signs them, merges the
// comparative period and splits analytic lines by cost centre.
//
// The names live in their own namespace: the trial balance has services and a parameter record of the same
// names with other members.

#include "framework/base/Data.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fw {
class TnClientDataSet;
}

namespace vorn::consulta_dre {

struct TnParametroConf {
    std::string CodigoEmpresa;
    // The establishment selection as typed (codes and ranges); blank: every establishment.
    std::string CodigoEstab;
    fw::Data DataInicial;
    fw::Data DataFinal;
    bool IncluirPeriodoAnterior = false;
    fw::Data DataInicialPeriodoAnterior;
    fw::Data DataFinalPeriodoAnterior;
    // "0" corporate, "1" fiscal; used only for a company that adopts IFRS.
    std::string TipoSaldo;
    bool GerarSomenteContasSinteticas = false;
    bool GerarNiveisContas = false;
    bool DemonstrarUsuario = false;
    std::string CodigoIdioma;
    std::string CodigoMoeda;
    bool GerarCentroCusto = false;
};

using TAtualizaProgresso = std::function<void(const std::string&)>;

// A statement line's place in its plan's structure.
struct TnNivelLinhaDRE {
    int Nivel = 0;
    std::string NivelSuperior;
    std::string ClassifPai;
};

// The structure of a plan, by line code; nullopt when it could not be read (the rows keep the generator's
// levels).
using TnNiveisDRE = std::map<std::string, TnNivelLinhaDRE>;
using TLerNiveisDRE = std::function<std::optional<TnNiveisDRE>(const std::string& codigoDre)>;

// The result dataset: its columns, captions, formats and row style.
class IDataSetSaldo {
public:
    virtual ~IDataSetSaldo() = default;
    virtual IDataSetSaldo& Inicializar(const TnParametroConf& param) = 0;
    // A new, empty result dataset with its definitions applied.
    virtual std::unique_ptr<fw::TnClientDataSet> CriarDataSet() = 0;
    // Adds the columns to `ds` and creates it.
    virtual void CriarFields(fw::TnClientDataSet& ds) = 0;
    // Captions, visibility and formats of the result columns `ds` has.
    virtual void SetarDefinicaoFields(fw::TnClientDataSet& ds) = 0;
};

// The generator's rows of one period: one entry under the "mmyyyy" key of the consulted period's start. The
// datasets stay the generator's, which lives as long as the service.
class ISaldoDRE {
public:
    virtual ~ISaldoDRE() = default;
    virtual ISaldoDRE& Inicializar(const TnParametroConf& param) = 0;
    virtual std::map<std::string, fw::TnClientDataSet*> Executar() = 0;
};

// The same for the comparative period (keyed by the consulted period's start too).
class ISaldoAnteriorDRE : public ISaldoDRE {};

// The whole consultation of one company.
class IProcessarDRE {
public:
    virtual ~IProcessarDRE() = default;
    virtual IProcessarDRE& Inicializar(const TnParametroConf& param) = 0;
    virtual IProcessarDRE& AtualizarProgresso(TAtualizaProgresso callback) = 0;
    // Where the plan's structure comes from; without it the rows keep the generator's levels.
    virtual IProcessarDRE& LerNiveis(TLerNiveisDRE leitor) = 0;
    // One entry under the empty key: the result dataset, which the caller owns.
    virtual std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() = 0;
};

class IConsultaDREFactory {
public:
    virtual ~IConsultaDREFactory() = default;
    virtual std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) = 0;
    virtual std::shared_ptr<ISaldoDRE> GerarSaldoDRE(const TnParametroConf& param) = 0;
    virtual std::shared_ptr<ISaldoAnteriorDRE> GerarSaldoAnteriorDRE(const TnParametroConf& param) = 0;
    virtual std::shared_ptr<IProcessarDRE> ProcessarSaldoDRE(const TnParametroConf& param) = 0;
};

std::shared_ptr<IConsultaDREFactory> Factory();

// The order of the result: each cost-centre row sorts right under its analytic line.
inline constexpr const char* kIndiceResultadoConsultaDRE =
    "CLASSIFCONTADRE;CONTADRE;CODIGOCENTROCUSTO;TIPOCLASSIFDRE;CLASSIFCONTA;DESCRCONTADRE";

} // namespace vorn::consulta_dre
