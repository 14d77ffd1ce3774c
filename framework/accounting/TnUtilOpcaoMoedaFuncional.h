#pragma once
// The functional-currency options of the establishments (OPCAOMOEDAFUNCIONAL): from DATAINICIAL on, and
// until DATAFINAL when it is filled, an establishment keeps its books in CODIGOMOEDA as well. Readers set
// company, establishment and date and ask; the options of each company asked are read once per session and
// kept until LimparChave, or until a screen of any session changes the company's options
// (NotificarAlteracao).

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;
class Sessao;

// The quotations of one currency as of one date.
class CotacaoMoedaFuncional {
public:
    CotacaoMoedaFuncional(Conexao& con, int moeda, Data data) : con_(con), moeda_(moeda), data_(data) {}

    // The buying (Compra) or selling (Venda) rate of the latest quotation valid on the date by the
    // currency's rule (MOEDA.TIPOCOTACAO); 0 when there is none, for NaoSeAplica, for no currency and for
    // no date.
    Decimal GetUltimaCotacaoValida(TTipoCotacaoConta tipo) const;

private:
    Conexao& con_;
    int moeda_;
    Data data_;
};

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
    // Whether an option with a currency of any establishment of the company covers the date: when none
    // does, no establishment of it uses the functional currency on that day.
    bool AlgumaFilialUtilizaMoedaFunc(int empresa, Data data);
    // The currency of that option; 0 when none.
    int GetCodigoMoeda();
    // Its symbol (MOEDA.SIMBOLOMOEDA), else its name; empty when no option covers the date.
    std::string GetCifraOuSimbolo();
    // The quotations of that currency on the date set (no currency when no option covers it).
    CotacaoMoedaFuncional GetCotacao();

    // Whether an establishment of the company among `filtroEstab` (an interval text such as "1;3..5"; empty:
    // all of them) has an option in `moeda` that covers part of [inicio, fim]. A null date leaves that side
    // open.
    bool TemFilialComOpcaoValida(int empresa, int moeda, std::string_view filtroEstab, Data inicio, Data fim);

    // Makes the next question read every company again.
    void LimparChave() { empresas_.clear(); }
    // The same for one company.
    void LimparChave(int empresa) { empresas_.erase(empresa); }

    // Tells every session that the company's options changed; their next question reads the table.
    static void NotificarAlteracao(int empresa);

private:
    struct Periodo {
        Data inicio;
        std::optional<Data> fim;
        int moeda = 0;
    };
    struct Empresa {
        std::uint64_t versao = 0;
        std::map<int, std::vector<Periodo>> estabs; // the establishments read, with their options
        std::optional<std::vector<Periodo>> todas;  // every establishment's options, once asked
    };
    // The option of the company and establishment set that covers the date set.
    std::optional<Periodo> PeriodoNaData();
    const std::vector<Periodo>& Carregar();
    // The company's entry in the cache, emptied when its options changed since it was read.
    Empresa& EmpresaAtual(int empresa);

    Conexao& con_;
    int empresa_ = 0;
    int estab_ = 0;
    Data data_;
    // Per company, as of the change counter read with it.
    std::map<int, Empresa> empresas_;
};

// The current session's functional-currency options.
TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional();
TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional(Sessao& sessao);

} // namespace fw
