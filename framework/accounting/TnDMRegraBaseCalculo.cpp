#include "framework/accounting/TnDMRegraBaseCalculo.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

namespace fw {
namespace {

// The balance figures of a result row, in the order the functions index them.
constexpr std::array<const char*, 5> kCamposSaldoRegra{"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO",
                                                       "SALDOATUAL"};
constexpr int kDebitoRegra = 1;
constexpr int kCreditoRegra = 2;
constexpr int kMovimentoRegra = 3;

enum class TipoFuncaoRegra { Saldo, Historico, Linha };

struct DefFuncaoRegra {
    std::string_view nome;
    TipoFuncaoRegra tipo;
    int campo;
};

constexpr std::array<DefFuncaoRegra, 9> kDefFuncoesRegra{{
    {"SALDOANTERIOR", TipoFuncaoRegra::Saldo, 0},
    {"DEBITO", TipoFuncaoRegra::Saldo, kDebitoRegra},
    {"CREDITO", TipoFuncaoRegra::Saldo, kCreditoRegra},
    {"MOVIMENTO", TipoFuncaoRegra::Saldo, kMovimentoRegra},
    {"SALDOATUAL", TipoFuncaoRegra::Saldo, 4},
    {"DEBITOHIST", TipoFuncaoRegra::Historico, kDebitoRegra},
    {"CREDITOHIST", TipoFuncaoRegra::Historico, kCreditoRegra},
    {"MOVIMENTOHIST", TipoFuncaoRegra::Historico, kMovimentoRegra},
    {"LINHA", TipoFuncaoRegra::Linha, 0},
}};

// `nome` upper-cased.
const DefFuncaoRegra* AcharFuncaoRegra(std::string_view nome) {
    for (const auto& f : kDefFuncoesRegra)
        if (f.nome == nome) return &f;
    return nullptr;
}

// Decimal places kept by a division before the final rounding.
constexpr int kCasasDivisaoRegra = 10;

} // namespace

// Recursive descent over the text; with no module it only checks the text.
class TnDMRegraBaseCalculo::Avaliador {
public:
    Avaliador(std::string_view texto, TnDMRegraBaseCalculo* modulo) : t_(texto), modulo_(modulo) {}
    // Without a module: the LINHA codes met go to `referidas`.
    Avaliador(std::string_view texto, std::vector<std::int64_t>* referidas)
        : t_(texto), referidas_(referidas) {}

    Decimal Formula() {
        Espacos();
        if (p_ >= t_.size()) Erro("a fórmula está vazia");
        Decimal v = Expressao();
        Espacos();
        if (p_ < t_.size()) Erro(fmt::format("\"{}\" inesperado", t_[p_]));
        return v;
    }

private:
    [[noreturn]] void Erro(const std::string& motivo) const {
        throw EFormulaInvalida(
            fmt::format("Fórmula inválida na posição {}: {}.", std::min(p_, t_.size()) + 1, motivo));
    }

    void Espacos() {
        while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_])))
            ++p_;
    }

    bool Aceitar(char c) {
        Espacos();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }

    void Exigir(char c, const char* oQue) {
        if (!Aceitar(c)) Erro(fmt::format("falta {}", oQue));
    }

    Decimal Expressao() {
        Decimal v = Termo();
        for (;;) {
            if (Aceitar('+'))
                v += Termo();
            else if (Aceitar('-'))
                v -= Termo();
            else
                return v;
        }
    }

    Decimal Termo() {
        Decimal v = Unario();
        for (;;) {
            if (Aceitar('*'))
                v = v * Unario();
            else if (Aceitar('/'))
                v = Dividir(v, Divisor(), kCasasDivisaoRegra);
            else
                return v;
        }
    }

    Decimal Divisor() {
        Decimal d = Unario();
        if (d.IsZero() && modulo_) modulo_->AnotarDivisaoPorZero();
        return d;
    }

    Decimal Unario() {
        if (Aceitar('-')) return -Unario();
        if (Aceitar('+')) return Unario();
        return Primario();
    }

    Decimal Primario() {
        Espacos();
        if (p_ >= t_.size()) Erro("falta um valor no fim");
        const char c = t_[p_];
        if (c == '(') {
            ++p_;
            Decimal v = Expressao();
            Exigir(')', "fechar o parêntese");
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) return Numero();
        if (std::isalpha(static_cast<unsigned char>(c))) return Funcao();
        Erro(fmt::format("\"{}\" inesperado", c));
    }

    Decimal Numero() {
        const std::size_t inicio = p_;
        std::string texto;
        bool separador = false;
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                texto += c;
            } else if ((c == '.' || c == ',') && !separador && p_ + 1 < t_.size() &&
                       std::isdigit(static_cast<unsigned char>(t_[p_ + 1]))) {
                separador = true;
                texto += '.';
            } else {
                break;
            }
            ++p_;
        }
        const auto v = Decimal::TryParse(texto);
        if (!v) {
            p_ = inicio;
            Erro(fmt::format("número inválido \"{}\"", texto));
        }
        return *v;
    }

    std::int64_t Argumento(std::string_view funcao) {
        Espacos();
        const std::size_t inicio = p_;
        while (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_])))
            ++p_;
        // Codes have at most 18 digits, so they always fit.
        if (p_ == inicio || p_ - inicio > 18)
            Erro(fmt::format("{} espera códigos inteiros como argumentos", funcao));
        return std::stoll(std::string(t_.substr(inicio, p_ - inicio)));
    }

    Decimal Funcao() {
        const std::size_t inicio = p_;
        while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_'))
            ++p_;
        const std::string nome = MaiusculaASCII(t_.substr(inicio, p_ - inicio));
        if (modulo_ && modulo_->registradoFIS_) {
            if (const auto it = modulo_->variaveisFIS_.find(nome); it != modulo_->variaveisFIS_.end())
                return it->second;
            p_ = inicio;
            Erro(fmt::format("variável desconhecida \"{}\"", nome));
        }
        const auto* def = AcharFuncaoRegra(nome);
        if (!def) {
            p_ = inicio;
            Erro(fmt::format("função desconhecida \"{}\"", nome));
        }
        Exigir('(', fmt::format("\"(\" depois de {}", nome).c_str());
        std::vector<std::int64_t> args{Argumento(nome)};
        while (Aceitar(';'))
            args.push_back(Argumento(nome));
        Exigir(')', fmt::format("fechar os argumentos de {}", nome).c_str());
        const std::size_t esperados = def->tipo == TipoFuncaoRegra::Historico ? 2 : 1;
        if (args.size() != esperados)
            Erro(esperados == 2 ? fmt::format("{} espera a conta e o histórico (conta;histórico)", nome)
                                : fmt::format("{} espera um único código", nome));
        if (referidas_ && def->tipo == TipoFuncaoRegra::Linha) referidas_->push_back(args[0]);
        if (!modulo_) return {};
        switch (def->tipo) {
        case TipoFuncaoRegra::Saldo:
            return modulo_->SaldoConta(args[0]).v[def->campo];
        case TipoFuncaoRegra::Historico:
            return modulo_->SaldoHistorico(args[0], args[1]).v[def->campo];
        case TipoFuncaoRegra::Linha:
            return modulo_->ValorLinha(args[0]);
        }
        return {};
    }

    std::string_view t_;
    std::size_t p_ = 0;
    TnDMRegraBaseCalculo* modulo_ = nullptr;
    std::vector<std::int64_t>* referidas_ = nullptr;
};

const std::vector<FuncaoRegra>& TnDMRegraBaseCalculo::Funcoes() {
    static const std::vector<FuncaoRegra> funcoes{
        {"SEPSALDOS", "Saldos da conta no período: FUNCAO(conta)"},
        {"SALDOANTERIOR", "Saldo anterior da conta"},
        {"DEBITO", "Débitos da conta no período"},
        {"CREDITO", "Créditos da conta no período"},
        {"MOVIMENTO", "Movimento da conta no período, pela natureza do grupo"},
        {"SALDOATUAL", "Saldo atual da conta"},
        {"SEPHISTORICO", "Valores da conta por histórico: FUNCAO(conta;histórico)"},
        {"DEBITOHIST", "Débitos da conta no período com o histórico"},
        {"CREDITOHIST", "Créditos da conta no período com o histórico"},
        {"MOVIMENTOHIST", "Movimento da conta no período com o histórico"},
        {"SEPLINHAS", "Outras linhas do plano: LINHA(conta da demonstração)"},
        {"LINHA", "Valor de outra linha de fórmula do mesmo plano"},
    };
    return funcoes;
}

void TnDMRegraBaseCalculo::UnregistrarDreDoar() {
    registrado_ = false;
    valoresLinhas_.clear();
    linhasEmAvaliacao_.clear();
    divisoesPorZero_.clear();
}

void TnDMRegraBaseCalculo::AnotarDivisaoPorZero() {
    divisoesPorZero_.insert(linhasEmAvaliacao_.empty() ? 0 : linhasEmAvaliacao_.back());
}

std::vector<std::int64_t> TnDMRegraBaseCalculo::LinhasReferidas(std::string_view formula) {
    std::vector<std::int64_t> referidas;
    try {
        Avaliador(formula, &referidas).Formula();
    } catch (const EFormulaInvalida&) {
        return {};
    }
    return referidas;
}

std::optional<std::string> TnDMRegraBaseCalculo::ChecarReferenciasLinha(std::int64_t linha,
                                                                        std::string_view formula,
                                                                        const FormulaDaLinha& outras) {
    for (const auto r : LinhasReferidas(formula))
        if (r != linha && !(outras ? outras(r) : std::nullopt))
            return fmt::format(
                "A fórmula da linha {} refere-se à linha {}, que não é uma linha de fórmula do "
                "plano.",
                linha, r);
    // Depth-first over the references; a line already explored leads nowhere new.
    std::set<std::int64_t> vistas;
    std::vector<std::int64_t> caminho{linha};
    std::function<bool(std::string_view)> volta = [&](std::string_view texto) {
        for (const auto r : LinhasReferidas(texto)) {
            caminho.push_back(r);
            if (r == linha) return true;
            if (vistas.insert(r).second) {
                const auto outra = outras ? outras(r) : std::nullopt;
                if (outra && volta(*outra)) return true;
            }
            caminho.pop_back();
        }
        return false;
    };
    if (!volta(formula)) return std::nullopt;
    std::string texto;
    for (const auto l : caminho)
        texto += (texto.empty() ? "" : " -> ") + std::to_string(l);
    return caminho.size() == 2
               ? fmt::format("A fórmula da linha {} refere-se a ela mesma.", linha)
               : fmt::format("A fórmula da linha {} refere-se a ela mesma por outras linhas: {}.", linha,
                             texto);
}

void TnDMRegraBaseCalculo::SetcdsPlano(TnClientDataSet* cds) {
    cdsPlano_ = cds;
    saldos_.clear();
    saldosLidos_ = false;
    valoresLinhas_.clear();
}

void TnDMRegraBaseCalculo::SetDataModule(TnDMPowerParam* gerador) {
    gerador_ = gerador;
    saldosHistorico_.clear();
    valoresLinhas_.clear();
}

void TnDMRegraBaseCalculo::SetFormulaDaLinha(FormulaDaLinha formulas) {
    formulas_ = std::move(formulas);
    valoresLinhas_.clear();
}

void TnDMRegraBaseCalculo::ExigirRegistro() const {
    if (!registrado_) throw EFormulaInvalida("O dicionário de fórmulas DRE/DOAR não foi registrado.");
}

bool TnDMRegraBaseCalculo::ValidarFormulaDreDoar(std::string_view formula, std::string* erro) const {
    try {
        ExigirRegistro();
        std::vector<std::int64_t> referidas;
        Avaliador(formula, &referidas).Formula();
        return true;
    } catch (const EFormulaInvalida& e) {
        if (erro) *erro = e.what();
        return false;
    }
}

Decimal TnDMRegraBaseCalculo::ExecutarFormulaDreDoar(std::string_view formula) {
    ExigirRegistro();
    return RoundValor(Avaliador(formula, this).Formula());
}

void TnDMRegraBaseCalculo::RegistrarFIS(std::map<std::string, Decimal> variaveis) {
    variaveisFIS_.clear();
    for (auto& [nome, valor] : variaveis)
        variaveisFIS_.emplace(MaiusculaASCII(nome), valor);
    registradoFIS_ = true;
}

Decimal TnDMRegraBaseCalculo::ExecutarFormulaFIS(std::string_view regra) {
    if (!registradoFIS_) throw EFormulaInvalida("As variáveis da tabela contábil não foram registradas.");
    if (regra.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    return RoundValor(Avaliador(regra, this).Formula());
}

Decimal TnDMRegraBaseCalculo::ExecutarFormulaLinha(std::int64_t linha, std::string_view formula) {
    ExigirRegistro();
    if (const auto it = valoresLinhas_.find(linha); it != valoresLinhas_.end()) return it->second;
    linhasEmAvaliacao_.push_back(linha);
    Decimal v;
    try {
        v = RoundValor(Avaliador(formula, this).Formula());
    } catch (...) {
        linhasEmAvaliacao_.pop_back();
        throw;
    }
    linhasEmAvaliacao_.pop_back();
    valoresLinhas_[linha] = v;
    return v;
}

Decimal TnDMRegraBaseCalculo::ValorLinha(std::int64_t linha) {
    if (const auto it = valoresLinhas_.find(linha); it != valoresLinhas_.end()) return it->second;
    if (std::find(linhasEmAvaliacao_.begin(), linhasEmAvaliacao_.end(), linha) != linhasEmAvaliacao_.end()) {
        std::string caminho;
        const auto inicio = std::find(linhasEmAvaliacao_.begin(), linhasEmAvaliacao_.end(), linha);
        for (auto it = inicio; it != linhasEmAvaliacao_.end(); ++it)
            caminho += std::to_string(*it) + " -> ";
        throw EFormulaInvalida(
            fmt::format("Referência circular entre linhas de fórmula: {}{}.", caminho, linha),
            EFormulaInvalida::Motivo::Referencia);
    }
    const auto formula = formulas_ ? formulas_(linha) : std::nullopt;
    if (!formula)
        throw EFormulaInvalida(fmt::format("A linha {} não é uma linha de fórmula do plano.", linha),
                               EFormulaInvalida::Motivo::Referencia);
    try {
        return ExecutarFormulaLinha(linha, *formula);
    } catch (const EFormulaInvalida& e) {
        // The cycle message already names the path; any other failure says which line it came from.
        if (std::string_view(e.what()).starts_with("Referência circular") ||
            std::string_view(e.what()).starts_with("Na linha"))
            throw;
        throw EFormulaInvalida(fmt::format("Na linha {}: {}", linha, e.what()), e.GetMotivo());
    }
}

const TnDMRegraBaseCalculo::Saldos& TnDMRegraBaseCalculo::SaldoConta(std::int64_t conta) {
    static const Saldos zero{};
    if (!cdsPlano_) return zero;
    if (!saldosLidos_) {
        // One pass over the result, without moving its cursor: the caller may be walking it.
        auto copia = TnClientDataSet::CloneCDS(*cdsPlano_);
        auto& fConta = copia->FieldByName("CONTACTB");
        const auto* fEstab = copia->FindField("CODIGOESTAB");
        for (copia->First(); !copia->Eof(); copia->Next()) {
            const bool total = !fEstab || fEstab->IsNull() || fEstab->AsInteger() == 0;
            auto [it, novo] = saldos_.try_emplace(fConta.AsInt64());
            if (!novo && !total) continue;
            for (std::size_t i = 0; i < kCamposSaldoRegra.size(); ++i) {
                const auto& f = copia->FieldByName(kCamposSaldoRegra[i]);
                it->second.v[i] = f.IsNull() ? Decimal{} : f.AsDecimal();
            }
        }
        saldosLidos_ = true;
    }
    const auto it = saldos_.find(conta);
    return it == saldos_.end() ? zero : it->second;
}

const TnDMRegraBaseCalculo::Saldos& TnDMRegraBaseCalculo::SaldoHistorico(std::int64_t conta,
                                                                         std::int64_t historico) {
    const auto chave = std::make_pair(conta, historico);
    if (const auto it = saldosHistorico_.find(chave); it != saldosHistorico_.end()) return it->second;
    if (!gerador_)
        throw EFormulaInvalida(
            "As funções por histórico precisam do gerador de saldos, que não foi informado.");
    gerador_->Param("pContaCtb").SetValue(std::to_string(conta));
    gerador_->Param("pCodigoHistCtb").SetValue(std::to_string(historico));
    gerador_->Executar();
    Saldos s{};
    auto& resultado = gerador_->Resultado("nClientDataSet");
    auto copia = TnClientDataSet::CloneCDS(resultado);
    auto& fConta = copia->FieldByName("CONTACTB");
    const auto* fEstab = copia->FindField("CODIGOESTAB");
    for (copia->First(); !copia->Eof(); copia->Next()) {
        if (fConta.AsInt64() != conta) continue;
        if (fEstab && !fEstab->IsNull() && fEstab->AsInteger() != 0) continue;
        for (std::size_t i = 0; i < kCamposSaldoRegra.size(); ++i) {
            const auto& f = copia->FieldByName(kCamposSaldoRegra[i]);
            s.v[i] = f.IsNull() ? Decimal{} : f.AsDecimal();
        }
        break;
    }
    return saldosHistorico_.emplace(chave, s).first->second;
}

} // namespace fw
