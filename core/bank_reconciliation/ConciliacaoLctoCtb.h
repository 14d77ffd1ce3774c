#pragma once
// The lines of the entry reconciliation screen: each side of each entry that touches the chosen accounts in
// the period, read with one bound query, with the user's marks, their totals and the running balance of
// each account. Marks stay here until they are saved (GravarConciliacaoLctoCtb).
//
// A side's flag: "0" open, "1" reconciled on this screen, "2" reconciled with a statement line. A flag never
// set (null) is taken as open: listed, shown unmarked, outside the count and the totals, and marked like an
// open side.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct FiltroConciliacaoLctoCtb {
    int empresa = 0;
    fw::Data dataInicial;
    fw::Data dataFinal;
    // Interval texts ("1;3..5") of the panel.
    std::string contas;
    std::string contrapartidas;
    std::string estabs;
    std::string numDocumento;
    std::string usuario;
    std::string origens;
    std::string lotes;
    std::string historicos;
    // Contained in the complement, case ignored.
    std::string complemento;
    bool exibirConcNormal = false;
    bool exibirConcBanc = false;
    bool conciliarContraAuto = false;
    // 1 date, 2 key, 3 value, 4 date and value.
    int ordem = 1;
};

struct LinhaConciliacaoLctoCtb {
    char origem = 'D';
    fw::Data data;
    std::int64_t chave = 0;
    std::int64_t conta = 0;
    std::int64_t contrapartida = 0; // 0: a one-sided entry
    fw::Decimal valor;
    std::string complemento;
    std::string historico; // standard history and complement
    std::int64_t codigoHist = 0;
    int estab = 0;
    std::string apelidoEstab;
    // The flag as read ("" for null) and as it stands now.
    std::string flagLida;
    char flag = '0';
    bool marcada = false;
    bool marcadaLida = false;
    std::optional<fw::Decimal> saldo;

    bool Alterada() const { return marcada != marcadaLida; }
    // 1 blue (with a statement line), 2 green (on this screen), 0 none.
    int Estilo() const { return flag == '2' ? 1 : (flag == '1' ? 2 : 0); }
};

struct TotaisConciliacaoLctoCtb {
    std::int64_t quantidade = 0;
    fw::Decimal debito;
    fw::Decimal credito;
    fw::Decimal Diferenca() const { return debito - credito; }
};

struct SaldoContaConciliacao {
    std::string classificacao;
    std::string descricao;
    fw::Decimal anterior;
    fw::Decimal debito;
    fw::Decimal credito;
    fw::Decimal atual;
};

enum class ComandoMarcas { Inverter, Marcar, Desmarcar };

class ConciliacaoLctoCtb {
public:
    // Reads the lines, the balances of the accounts and, when `comSaldo`, each line's running balance.
    // Raises EnParam on a filter text outside the interval grammar.
    void Carregar(fw::Sessao& sessao, const FiltroConciliacaoLctoCtb& filtro, bool comSaldo);
    void Limpar();

    const FiltroConciliacaoLctoCtb& Filtro() const { return filtro_; }
    const std::vector<LinhaConciliacaoLctoCtb>& Linhas() const { return linhas_; }
    const TotaisConciliacaoLctoCtb& Totais() const { return totais_; }
    const std::map<std::int64_t, SaldoContaConciliacao>& Saldos() const { return saldos_; }
    const SaldoContaConciliacao* Saldo(std::int64_t conta) const;
    bool TemAlteracao() const { return alterada_; }

    // Sets a line's mark (and, with automatic counter-marking, the mark of the same entry's line on its
    // counter account); false when nothing changed.
    bool Marcar(std::size_t linha, bool marcada);
    void Alternar(std::size_t linha) { Marcar(linha, !linhas_.at(linha).marcada); }
    // One pass over the lines.
    void Executar(ComandoMarcas comando);
    // Every line as read again.
    void Cancelar();

private:
    void LerLinhas(fw::Sessao& sessao);
    void Ordenar();
    void LerSaldos(fw::Sessao& sessao);
    void CalcularSaldoLinhas(fw::Sessao& sessao);
    void SomarTotal(const LinhaConciliacaoLctoCtb& l, int sinal);
    bool MarcarSo(std::size_t linha, bool marcada);

    FiltroConciliacaoLctoCtb filtro_;
    std::vector<LinhaConciliacaoLctoCtb> linhas_;
    TotaisConciliacaoLctoCtb totais_;
    std::map<std::int64_t, SaldoContaConciliacao> saldos_;
    // The first line of each (entry key, account), in the grid's order: the counter line of a line.
    std::unordered_map<std::int64_t, std::vector<std::pair<std::int64_t, std::size_t>>> porChave_;
    bool alterada_ = false;
};

} // namespace vorn
