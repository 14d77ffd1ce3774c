#pragma once
// The configuration of one movement trial balance run, handed by value to every service of the computation.

#include "framework/base/Data.h"

#include <string>

namespace vorn {

// Which value columns the trial balance shows.
enum class TnTipoConsultaBalancete { tpConDebCred = 0, tpConMovDebCred = 1, tpConMov = 2 };

struct TnParametroConf {
    std::string CodigoEmpresa;
    // The establishment filter as entered (may list several).
    std::string CodigoEstab;
    // "1" to list accounts without balance and movement.
    std::string ImpSaldoZero;
    bool ImprimirContaSemSaldo = false;
    bool DetalharClienteFornecedor = false;
    // 0 no, 1 yes without synthetic accounts, 2 yes with synthetic accounts, 3 synthetic plus one
    // establishment.
    int RelacionarEstab = 0;
    bool DemonstrarUsuario = false;
    // One column group per month.
    bool QuebrarMovPeriodo = false;
    // Values per cost centre.
    bool GerarCentroCusto = false;
    TnTipoConsultaBalancete TipoConsultaBalancete = TnTipoConsultaBalancete::tpConMov;
    std::string GerarMoedaFuncionalEmReais;
    // "0" corporate, "1" fiscal.
    std::string TipoSaldoCtb;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // The entry-origin filter.
    std::string FiltroLctoAtivo;
    std::string CodigoIdioma;
    std::string CodigoMoeda;
};

} // namespace vorn
