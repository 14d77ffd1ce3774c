#include "core/sped_ecd/GeradorArquivoECD.h"

#include "framework/base/Erros.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <vector>

namespace vorn::ecd {

namespace {

constexpr std::array<const char*, 4> kGruposECD{"ATIVO", "PASSIVO", "RECEITAS", "DESPESAS"};
constexpr std::array<const char*, 4> kNaturezasECD{"01", "02", "04", "04"};
constexpr std::array<const char*, 6> kHistoricosECD{"VENDA DE MERCADORIAS",   "PAGAMENTO A FORNECEDOR",
                                                    "TARIFA BANCÁRIA",        "FOLHA DE PAGAMENTO",
                                                    "RECEBIMENTO DE CLIENTE", "ALUGUEL"};

std::string DataECD(fw::Data d) {
    return fmt::format("{:02}{:02}{:04}", d.Dia(), d.Mes(), d.Ano());
}

std::string ValorECD(std::int64_t centavos) {
    return fmt::format("{},{:02}", centavos / 100, centavos % 100);
}

// One entry line as made: account index, debit or credit, cents, cost centre (-1 none), history.
struct LinhaGerada {
    int conta;
    bool debito;
    std::int64_t centavos;
    int centro;
    int historico;
};

// The entries of the file, the same on every pass for a given seed.
class SorteioECD {
public:
    explicit SorteioECD(const OpcoesArquivoECD& o) : opcoes_(o), rng_(o.semente) {}

    int Grupo(int conta) const {
        return opcoes_.plano.empty() ? conta * 4 / opcoes_.contas
                                     : opcoes_.plano[static_cast<std::size_t>(conta)].grupo - 1;
    }

    // The lines of the next transaction.
    std::vector<LinhaGerada> Transacao() {
        const auto centavos = Entre(1'000, 5'000'000);
        const int debito = Entre(0, opcoes_.contas - 1);
        int credito = Entre(0, opcoes_.contas - 1);
        if (credito == debito) credito = (credito + 1) % opcoes_.contas;
        const int historico = static_cast<int>(Entre(0, kHistoricosECD.size() - 1));
        std::vector<LinhaGerada> linhas{{debito, true, centavos, Centro(debito), historico}};
        // One in four transactions splits its credit side in two.
        if (opcoes_.creditosDivididos && Entre(0, 3) == 0 && centavos > 100) {
            const auto parte = centavos * Entre(10, 90) / 100;
            int outra = Entre(0, opcoes_.contas - 1);
            if (outra == debito) outra = (outra + 1) % opcoes_.contas;
            linhas.push_back({credito, false, parte, Centro(credito), historico});
            linhas.push_back({outra, false, centavos - parte, Centro(outra), historico});
        } else {
            linhas.push_back({credito, false, centavos, Centro(credito), historico});
        }
        return linhas;
    }

private:
    std::int64_t Entre(std::int64_t de, std::int64_t ate) {
        return std::uniform_int_distribution<std::int64_t>(de, ate)(rng_);
    }
    int Entre(int de, int ate) { return static_cast<int>(Entre(std::int64_t{de}, std::int64_t{ate})); }
    int Centro(int conta) {
        return Grupo(conta) == 3 && opcoes_.centrosCusto > 0 ? Entre(0, opcoes_.centrosCusto - 1) : -1;
    }

    const OpcoesArquivoECD& opcoes_;
    std::mt19937_64 rng_;
};

std::string CodigoConta(const OpcoesArquivoECD& o, const SorteioECD& s, int conta) {
    if (!o.plano.empty()) return o.plano[static_cast<std::size_t>(conta)].codigo;
    return fmt::format("{}.01.{:04}", s.Grupo(conta) + 1, conta + 1);
}

std::string DescricaoConta(const OpcoesArquivoECD& o, const SorteioECD& s, int conta) {
    if (!o.plano.empty()) return o.plano[static_cast<std::size_t>(conta)].descricao;
    return fmt::format("{} {}", kGruposECD[static_cast<std::size_t>(s.Grupo(conta))], conta + 1);
}

std::string AglutinacaoConta(const OpcoesArquivoECD& o, const SorteioECD& s, int conta) {
    if (!o.plano.empty()) return o.plano[static_cast<std::size_t>(conta)].aglutinacao;
    return fmt::format("{}.{}", s.Grupo(conta) + 1, conta + 1);
}

// Writes the lines and counts them per register for block 9.
class EscritaECD {
public:
    explicit EscritaECD(const std::filesystem::path& arquivo) : saida_(arquivo, std::ios::binary) {
        if (!saida_) throw fw::ENError(fmt::format("Não foi possível criar o arquivo {}", arquivo.string()));
    }

    void Linha(const std::string& registro, const std::string& campos) {
        saida_ << '|' << registro << '|' << campos << "|\r\n";
        ++total_;
        ++porRegistro_[registro];
        ++noBloco_;
    }
    // Closes a block with its count line.
    void Fechar(const std::string& registro) {
        Linha(registro, std::to_string(noBloco_ + 1));
        noBloco_ = 0;
    }
    void Bloco9() {
        noBloco_ = 0;
        Linha("9001", "0");
        auto contagem = porRegistro_;
        contagem["9990"] = 1;
        contagem["9999"] = 1;
        contagem["9900"] = 0;
        contagem["9900"] = contagem.size();
        for (const auto& [registro, n] : contagem)
            Linha("9900", fmt::format("{}|{}", registro, n));
        Linha("9990", std::to_string(noBloco_ + 2));
        Linha("9999", std::to_string(total_ + 1));
        saida_.flush();
        if (!saida_) throw fw::ENError("Falha ao gravar o arquivo ECD");
    }
    std::size_t Total() const { return total_; }

private:
    std::ofstream saida_;
    std::size_t total_ = 0;
    std::size_t noBloco_ = 0;
    std::map<std::string, std::size_t> porRegistro_;
};

} // namespace

ResumoArquivoECD EscreverArquivoECD(const std::filesystem::path& arquivo, const OpcoesArquivoECD& opcoes) {
    OpcoesArquivoECD o = opcoes;
    if (!o.plano.empty()) o.contas = static_cast<int>(o.plano.size());
    const bool planoValido = std::ranges::all_of(o.plano, [](const ContaPlanoGeradoECD& c) {
        return c.grupo >= 1 && c.grupo <= 4 && !c.codigo.empty();
    });
    if (o.contas < (o.plano.empty() ? 4 : 2) || !planoValido || o.fim < o.inicio)
        throw fw::ENError("Opções do arquivo ECD inválidas");
    const int meses = (o.fim.Ano() - o.inicio.Ano()) * 12 + o.fim.Mes() - o.inicio.Mes() + 1;
    const int dias = o.fim.Serial() - o.inicio.Serial() + 1;

    // First pass: the transactions' count and each account's monthly debits and credits.
    std::vector<std::vector<std::array<std::int64_t, 2>>> movimento(
        static_cast<std::size_t>(meses), std::vector<std::array<std::int64_t, 2>>(o.contas, {0, 0}));
    std::size_t transacoes = 0;
    {
        SorteioECD sorteio(o);
        for (std::size_t linhas = 0; linhas < o.linhasI250; ++transacoes)
            linhas += sorteio.Transacao().size();
    }
    const auto dataDa = [&](std::size_t t) {
        return o.inicio.AddDias(static_cast<int>(t * static_cast<std::size_t>(dias) / transacoes));
    };
    const auto mesDa = [&](fw::Data d) {
        return static_cast<std::size_t>((d.Ano() - o.inicio.Ano()) * 12 + d.Mes() - o.inicio.Mes());
    };
    {
        SorteioECD sorteio(o);
        for (std::size_t t = 0; t < transacoes; ++t)
            for (const auto& l : sorteio.Transacao())
                movimento[mesDa(dataDa(t))][l.conta][l.debito ? 0 : 1] += l.centavos;
    }

    SorteioECD sorteio(o);
    EscritaECD e(arquivo);
    e.Linha("0000", fmt::format("LECD|{}|{}|{}|{}|SP|1234567890|3550308||0|0|1|0|||0|0||N|N|0|1|",
                                DataECD(o.inicio), DataECD(o.fim), o.nome, o.cnpj));
    e.Linha("0001", "0");
    e.Linha("0007", "00|");
    e.Fechar("0990");

    e.Linha("I001", "0");
    e.Linha("I010", "G|9.00");
    for (int g = 0; g < 4; ++g) {
        e.Linha("I050",
                fmt::format("{}|{}|S|1|{}||{}", DataECD(o.inicio), kNaturezasECD[g], g + 1, kGruposECD[g]));
        e.Linha("I050", fmt::format("{}|{}|S|2|{}.01|{}|{} OPERACIONAIS", DataECD(o.inicio), kNaturezasECD[g],
                                    g + 1, g + 1, kGruposECD[g]));
        for (int c = 0; c < o.contas; ++c) {
            if (sorteio.Grupo(c) != g) continue;
            e.Linha("I050", fmt::format("{}|{}|A|3|{}|{}.01|{}", DataECD(o.inicio), kNaturezasECD[g],
                                        CodigoConta(o, sorteio, c), g + 1, DescricaoConta(o, sorteio, c)));
            e.Linha("I052", "|" + AglutinacaoConta(o, sorteio, c));
        }
    }
    for (std::size_t h = 0; h < kHistoricosECD.size(); ++h)
        e.Linha("I075", fmt::format("{}|{}", h + 1, kHistoricosECD[h]));
    for (int c = 0; c < o.centrosCusto; ++c)
        e.Linha("I100", fmt::format("{}|CC{:03}|CENTRO DE CUSTO {}", DataECD(o.inicio), c + 1, c + 1));

    // Balances from zero at the start, month by month; a chart given starts where its end balances ask.
    std::vector<std::int64_t> saldo(static_cast<std::size_t>(o.contas), 0);
    for (std::size_t c = 0; c < o.plano.size(); ++c) {
        saldo[c] = o.plano[c].saldoFinal;
        for (const auto& mes : movimento)
            saldo[c] -= mes[c][0] - mes[c][1];
    }
    for (int m = 0; m < meses; ++m) {
        const auto primeiro = m == 0 ? o.inicio : o.inicio.PrimeiroDiaMes().IncMonth(m);
        const auto ultimo = m == meses - 1 ? o.fim : primeiro.UltimoDiaMes();
        e.Linha("I150", fmt::format("{}|{}", DataECD(primeiro), DataECD(ultimo)));
        for (int c = 0; c < o.contas; ++c) {
            const auto [deb, cred] = movimento[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)];
            auto& s = saldo[static_cast<std::size_t>(c)];
            const auto inicial = s;
            s += deb - cred;
            e.Linha("I155", fmt::format("{}||{}|{}|{}|{}|{}|{}", CodigoConta(o, sorteio, c),
                                        ValorECD(std::abs(inicial)), inicial < 0 ? "C" : "D", ValorECD(deb),
                                        ValorECD(cred), ValorECD(std::abs(s)), s < 0 ? "C" : "D"));
        }
    }

    ResumoArquivoECD resumo{.transacoes = transacoes};
    for (std::size_t t = 0; t < transacoes; ++t) {
        const auto linhas = sorteio.Transacao();
        std::int64_t total = 0;
        for (const auto& l : linhas)
            if (l.debito) total += l.centavos;
        e.Linha("I200", fmt::format("{}|{}|{}|N", t + 1, DataECD(dataDa(t)), ValorECD(total)));
        for (const auto& l : linhas) {
            e.Linha("I250", fmt::format("{}|{}|{}|{}||{}|DOC {}|", CodigoConta(o, sorteio, l.conta),
                                        l.centro < 0 ? std::string() : fmt::format("CC{:03}", l.centro + 1),
                                        ValorECD(l.centavos), l.debito ? "D" : "C", l.historico + 1, t + 1));
            ++resumo.linhasI250;
        }
    }
    e.Fechar("I990");
    e.Bloco9();
    resumo.linhas = e.Total();
    return resumo;
}

} // namespace vorn::ecd
