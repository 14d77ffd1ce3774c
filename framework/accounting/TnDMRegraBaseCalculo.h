#pragma once
// The formula module of the statement plans: the functions a formula line may use (the DRE/DOAR dictionary)
// and the evaluation of its text over the balances of a run.
//
// A formula is arithmetic over exact decimals: numbers ("100", "0.5" or "0,5"), + - * / with the usual
// precedence, unary minus, parentheses, function calls and line references:
//   SALDOATUAL(110) - SALDOATUAL(120)       balance figures of an account of the balance result
//   (DEBITOHIST(31;5) + 10) * 0,5           the account's debits of the period under history 5
//   LINHA(40) / 2                           the value of formula line 40 of the same plan
// Names ignore ASCII case. A division by zero gives 0, as every division of the system does, and the line
// it happened on is noted (LinhasComDivisaoPorZero) so the caller can say so. The text is only parsed and
// evaluated here: nothing of it reaches SQL or any other interpreter.
//
//   TnDMRegraBaseCalculo regra;
//   regra.RegistrarDreDoar();
//   regra.SetcdsPlano(&saldos);          // CONTACTB, SALDOANTERIOR, DEBITO, CREDITO, MOVIMENTO, SALDOATUAL
//   regra.SetDataModule(&gerador);       // a balance generator, set up but not run, for history functions
//   Decimal v = regra.ExecutarFormulaDreDoar("SALDOATUAL(10) * 2");
//   regra.UnregistrarDreDoar();

#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class TnClientDataSet;
class TnDMPowerParam;

// A formula that cannot be read, names an unknown function, a line in a cycle, or cannot be evaluated.
class EFormulaInvalida : public ENError {
public:
    // A reference is a readable text naming a line that is missing or leads back to itself.
    enum class Motivo { Sintaxe, Referencia };
    explicit EFormulaInvalida(const std::string& mensagem, Motivo motivo = Motivo::Sintaxe)
        : ENError(mensagem), motivo_(motivo) {}
    bool Sintaxe() const { return motivo_ == Motivo::Sintaxe; }
    Motivo GetMotivo() const { return motivo_; }

private:
    Motivo motivo_;
};

// One row of the function list: a function, or a separator heading (its name contains "SEP").
struct FuncaoRegra {
    std::string nome;
    std::string descricao;
};

class TnDMRegraBaseCalculo {
public:
    // The formula text of a formula line of the plan; nullopt when the plan has no formula line of that code.
    using FormulaDaLinha = std::function<std::optional<std::string>(std::int64_t linha)>;

    // The DRE/DOAR dictionary: the functions formulas may use, with separator rows between their groups.
    static const std::vector<FuncaoRegra>& Funcoes();

    // Evaluation and validation need the dictionary registered.
    void RegistrarDreDoar() { registrado_ = true; }
    void UnregistrarDreDoar();
    bool Registrado() const { return registrado_; }

    // The balance result the account functions read (by CONTACTB; the row of establishment 0 when the
    // result holds rows per establishment); not owned. Values already read are forgotten.
    void SetcdsPlano(TnClientDataSet* cds);
    // The balance generator the history functions run (parameters set, not executed); not owned.
    void SetDataModule(TnDMPowerParam* gerador);
    // Where LINHA(n) finds the formula of line n.
    void SetFormulaDaLinha(FormulaDaLinha formulas);

    // The value of the formula, rounded to 2 decimals. Raises EFormulaInvalida with the reason.
    Decimal ExecutarFormulaDreDoar(std::string_view formula);
    // The fiscal variable set: rules of the accounting tables are sums and products of named amounts
    // ("vlrJuros+vlrMulta-vlrDesc"). A name is a variable while the set is registered; names ignore case.
    void RegistrarFIS(std::map<std::string, Decimal> variaveis);
    // The value of a fiscal rule, rounded to 2 decimals; 0 for a blank rule. Raises EFormulaInvalida for an
    // unknown name or a text that cannot be read.
    Decimal ExecutarFormulaFIS(std::string_view regra);
    // The value of formula line `linha`, whose text is given; its references to other lines are followed
    // and a line reached again while it is being evaluated is a cycle (EFormulaInvalida naming the path).
    Decimal ExecutarFormulaLinha(std::int64_t linha, std::string_view formula);
    // Whether the text is a formula of the dictionary; the reason goes to *erro. Nothing is evaluated.
    bool ValidarFormulaDreDoar(std::string_view formula, std::string* erro = nullptr) const;
    // The formula lines on which a division by zero was met since the module was registered.
    const std::set<std::int64_t>& LinhasComDivisaoPorZero() const { return divisoesPorZero_; }

    // The lines a readable formula names with LINHA(n), in order; none for a text that cannot be read.
    static std::vector<std::int64_t> LinhasReferidas(std::string_view formula);
    // Why formula line `linha` with text `formula` cannot stand in its plan, or nullopt: it names a line
    // that is not a formula line of the plan (`outras` gives the other lines' texts), or reaches itself
    // again, directly or through other lines. The reason names the lines.
    static std::optional<std::string> ChecarReferenciasLinha(std::int64_t linha, std::string_view formula,
                                                             const FormulaDaLinha& outras);

private:
    struct Saldos {
        Decimal v[5];
    };
    class Avaliador;
    friend class Avaliador;

    const Saldos& SaldoConta(std::int64_t conta);
    const Saldos& SaldoHistorico(std::int64_t conta, std::int64_t historico);
    Decimal ValorLinha(std::int64_t linha);
    void ExigirRegistro() const;
    void AnotarDivisaoPorZero();

    bool registrado_ = false;
    TnClientDataSet* cdsPlano_ = nullptr;
    TnDMPowerParam* gerador_ = nullptr;
    FormulaDaLinha formulas_;
    std::map<std::int64_t, Saldos> saldos_;
    bool saldosLidos_ = false;
    std::map<std::pair<std::int64_t, std::int64_t>, Saldos> saldosHistorico_;
    std::map<std::int64_t, Decimal> valoresLinhas_;
    std::vector<std::int64_t> linhasEmAvaliacao_;
    std::set<std::int64_t> divisoesPorZero_;
    // Upper-case names; empty while the fiscal set is not registered.
    std::map<std::string, Decimal> variaveisFIS_;
    bool registradoFIS_ = false;
};

} // namespace fw
