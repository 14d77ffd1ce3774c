#pragma once
// The balance-sheet computation: the balance engine's asset and liability accounts of one company at a base
// date (and at a previous one), as one result row per account, in the standard model or with assets beside
// liabilities. Services made by the factory (Factory()), each with its own copy of the parameters; the
// names live in their own namespace, apart from the trial balance's.

#include "framework/base/Data.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
class TnGerentecxGrid;
} // namespace fw

namespace vorn::consulta_balanco {

inline constexpr int kModeloPadrao = 0;
inline constexpr int kModeloDuasColunas = 1;

struct TnParametroConf {
    std::string CodigoEmpresa;
    // The establishment selection as typed; blank: every establishment.
    std::string CodigoEstab;
    bool ImpSaldoZero = false;
    int Modelo = kModeloPadrao;
    bool DetalharClienteFornecedor = false;
    bool DemonstrarUsuario = false;
    fw::Data DataBase;
    std::string CodigoIdioma;
    std::string CodigoMoeda;
    bool IncluirSaldoAnterior = false;
    bool ImprimirSomenteSintetica = false;
    fw::Data DataBaseAnterior;
    bool EntraBalanco = false;
    // The first-level groups (their numbers as text) whose accounts are assets, and liabilities.
    std::vector<std::string> GruposAtivo;
    std::vector<std::string> GruposPassivo;
};

using TAtualizaProgresso = std::function<void(const std::string&)>;

// Columns, captions, formats and header bands of a model's result.
class IDataSetSaldo {
public:
    virtual ~IDataSetSaldo() = default;
    virtual IDataSetSaldo& Inicializar(const TnParametroConf& param) = 0;
    virtual std::unique_ptr<fw::TnClientDataSet> CriarDataSet(const std::string& codigoEmpresa) = 0;
    virtual void SetarDefinicaoFields(fw::TnClientDataSet& ds) = 0;
    virtual void ConfigurarBandsCalculadas(fw::TnGerentecxGrid& grid) = 0;
};

class IGerarSaldoPatrimonial {
public:
    virtual ~IGerarSaldoPatrimonial() = default;
    virtual IGerarSaldoPatrimonial& Inicializar(const TnParametroConf& param) = 0;
    virtual IGerarSaldoPatrimonial& AtualizaProgresso(TAtualizaProgresso callback) = 0;
    // One entry under the empty key: the result dataset of the model, which the caller owns.
    virtual std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() = 0;
};

class IConsultaBalancoPatrimonialFactory {
public:
    virtual ~IConsultaBalancoPatrimonialFactory() = default;
    virtual std::shared_ptr<IGerarSaldoPatrimonial> GerarSaldoPatrimonial(const TnParametroConf& param) = 0;
    // The presentation of the parameters' model.
    virtual std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) = 0;
    // The standard model's, whatever the parameters say.
    virtual std::shared_ptr<IDataSetSaldo> DataSetSaldoPadrao(const TnParametroConf& param) = 0;
};

std::shared_ptr<IConsultaBalancoPatrimonialFactory> Factory();

// Whether the classification belongs to one of the groups.
bool ClassifNosGrupos(const std::string& classificacao, const std::vector<std::string>& grupos);

} // namespace vorn::consulta_balanco
