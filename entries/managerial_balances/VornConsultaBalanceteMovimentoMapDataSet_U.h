#pragma once
// The fields of a balance generator's result that the trial balance reads, bound by name ignoring case
// (fw::MapearFields); a field the generator does not deliver stays null and is not read.

#include "framework/data/TnFieldMapper.h"

namespace vorn {

struct TMapCdsSaldoPlano {
    fw::TnField* CodigoEstab = nullptr;
    fw::TnField* Filial = nullptr;
    fw::TnField* SintFilial = nullptr;
    fw::TnField* CodigoCentroCusto = nullptr;
    fw::TnField* ContaCtb = nullptr;
    fw::TnField* TipoConta = nullptr;
    fw::TnField* ClassifConta = nullptr;
    fw::TnField* DataSaldo = nullptr;
    fw::TnField* DescrConta = nullptr;
    fw::TnField* SaldoAnterior = nullptr;
    fw::TnField* Debito = nullptr;
    fw::TnField* Credito = nullptr;
    fw::TnField* Movimento = nullptr;
    fw::TnField* SaldoAtual = nullptr;
    fw::TnField* SemSaldoMov = nullptr;

    static constexpr fw::CampoMapa<TMapCdsSaldoPlano> kCampos[] = {
        {"CodigoEstab", &TMapCdsSaldoPlano::CodigoEstab},
        {"Filial", &TMapCdsSaldoPlano::Filial},
        {"SintFilial", &TMapCdsSaldoPlano::SintFilial},
        {"CodigoCentroCusto", &TMapCdsSaldoPlano::CodigoCentroCusto},
        {"ContaCtb", &TMapCdsSaldoPlano::ContaCtb},
        {"TipoConta", &TMapCdsSaldoPlano::TipoConta},
        {"ClassifConta", &TMapCdsSaldoPlano::ClassifConta},
        {"DataSaldo", &TMapCdsSaldoPlano::DataSaldo},
        {"DescrConta", &TMapCdsSaldoPlano::DescrConta},
        {"SaldoAnterior", &TMapCdsSaldoPlano::SaldoAnterior},
        {"Debito", &TMapCdsSaldoPlano::Debito},
        {"Credito", &TMapCdsSaldoPlano::Credito},
        {"Movimento", &TMapCdsSaldoPlano::Movimento},
        {"SaldoAtual", &TMapCdsSaldoPlano::SaldoAtual},
        {"SemSaldoMov", &TMapCdsSaldoPlano::SemSaldoMov},
    };
};

} // namespace vorn
