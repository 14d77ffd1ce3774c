#pragma once
// The functional-currency options of the establishments (OPCAOMOEDAFUNCIONAL): from DATAINICIAL on, and
// until DATAFINAL when it is filled, an establishment keeps its books in CODIGOMOEDA as well. Screens set
// company, establishment and date and ask; the options of the last company and establishment asked stay
// in memory until LimparChave, which the option register calls after every change.

#include "framework/base/Data.h"

#include <optional>
#include <vector>

namespace fw {

class Conexao;
class Sessao;

class TnUtilOpcaoMoedaFuncional {
public:
    // The connection is not owned.
    explicit TnUtilOpcaoMoedaFuncional(Conexao& con) : con_(con) {}
    // The session's connection; so the session keeps one as its service.
    explicit TnUtilOpcaoMoedaFuncional(Sessao& sessao);

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    void SetCodigoEstab(int estab) { estab_ = estab; }
    void SetData(Data data) { data_ = data; }

    // Whether an option with a currency covers the date for the company and establishment set.
    bool GetUtilizaMoedaFunc();
    // Makes the next question read the options again.
    void LimparChave() { carregado_.reset(); }

private:
    struct Chave {
        int empresa;
        int estab;
        bool operator==(const Chave&) const = default;
    };
    struct Periodo {
        Data inicio;
        std::optional<Data> fim;
    };
    void Carregar();

    Conexao& con_;
    int empresa_ = 0;
    int estab_ = 0;
    Data data_;
    std::optional<Chave> carregado_;
    std::vector<Periodo> periodos_;
};

// The current session's functional-currency options.
TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional();

} // namespace fw
