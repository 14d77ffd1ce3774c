#pragma once
// The checker a chart-of-accounts register runs before it saves an account: the classification must be
// free, its parent must exist and be a title, and a title with subordinates may be neither moved, turned
// analytic nor deleted. It keeps the table's classifications in memory, one sorted list per value of the
// foreign key (a company, a standard chart ...), so each check is a few O(log n) look-ups.
//
// The checks return nothing and raise EClassificacaoInvalida with one of seven settable messages.
// Rules where more than one message could apply:
// - insert on a taken classification: "Classificação já existe para conta título!" when the taken one is a
//   title and the new one analytic, "Conta existente!" otherwise;
// - a one-level analytic account is refused when PrimeiroNivel1 is on, unless PrimeiroNivelAnalitico is on;
// - update checks the old classification first (must exist; with subordinates it may keep neither a new
//   place nor the analytic type), then the new one as an insert that ignores the account itself;
// - delete checks existence before subordinates.
// - analytic accounts may share a classification that the register's RepeticaoPermitida accepts (a
//   company's client and supplier accounts); a title never shares one.
// While the checker is inactive every check passes; the list is kept in step all the same.

#include "framework/accounting/Classificacao.h"
#include "framework/base/Variant.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

enum class MensagemClassificacao {
    ContaExistente = 0,
    FaltaTituloNivelAnterior,
    PrimeiroNivelTitulo,
    FaltaContaTitulo,
    ContaNaoEncontrada,
    ClassificacaoDeTitulo,
    ContaComSubordinadas,
};

class TnCustomClassification {
public:
    // Values of the type column.
    static constexpr int kTipoTitulo = 1;
    static constexpr int kTipoAnalitica = 2;

    // The foreign-key values of a check, in the order of the foreign-key columns.
    using Chaves = std::vector<Variant>;

    TnCustomClassification();

    // ---- Settings ----
    // Names are checked as SQL identifiers when the table is loaded.
    void SetCampoClassificacao(std::string nome) { campoClassificacao_ = std::move(nome); }
    void SetCampoTipo(std::string nome) { campoTipo_ = std::move(nome); }
    const std::string& CampoTipo() const { return campoTipo_; }
    void SetCamposChaveEstrangeira(std::vector<std::string> nomes) {
        camposChaveEstrangeira_ = std::move(nomes);
    }
    // The columns that identify an account within its foreign key; the checks key on the classification
    // and do not read them.
    void SetCamposChaveLocal(std::vector<std::string> nomes) { camposChaveLocal_ = std::move(nomes); }
    void SetTabela(std::string nome) { tabela_ = std::move(nome); }
    const std::string& Tabela() const { return tabela_; }
    // First-level accounts must be titles (on by default).
    void SetPrimeiroNivel1(bool v) { primeiroNivel1_ = v; }
    bool PrimeiroNivel1() const { return primeiroNivel1_; }
    // A first-level account may be analytic even when PrimeiroNivel1 is on (off by default).
    void SetPrimeiroNivelAnalitico(bool v) { primeiroNivelAnalitico_ = v; }
    bool PrimeiroNivelAnalitico() const { return primeiroNivelAnalitico_; }
    // Classifications several analytic accounts may share, asked with the classification and the
    // foreign-key values; none by default.
    using RepeticaoPermitida = std::function<bool(std::string_view classificacao, const Chaves& chaves)>;
    void SetRepeticaoPermitida(RepeticaoPermitida f) { repeticaoPermitida_ = std::move(f); }
    void SetAtivo(bool v) { ativo_ = v; }
    bool Ativo() const { return ativo_; }

    void SetMensagem(MensagemClassificacao indice, std::string texto);
    const std::string& Mensagem(MensagemClassificacao indice) const;

    // ---- The list ----
    // The connection Refresh reads from; not owned, nullptr detaches.
    void SetConnection(Conexao* con) { conexao_ = con; }
    // Replaces the list with the table's rows. Rows with a null classification are skipped; a type other
    // than kTipoAnalitica is a title.
    void Carregar(Conexao& con);
    // Replaces only the list of one foreign-key value (a company) with its rows. A check or save of another
    // value then reads that value's rows from the same connection the first time it meets it, so rows of
    // any company are checked against their own company's chart.
    void Carregar(Conexao& con, const Chaves& chaves);
    // Carregar from the connection set with SetConnection; raises std::logic_error without one.
    void Refresh();
    // The distinct classifications in memory for a value; a value no check has met yet counts none.
    std::size_t Quantidade(const Chaves& chaves) const;

    // ---- Checks ----
    void CheckInsert(std::string_view classificacao, bool analitica, const Chaves& chaves) const;
    void CheckUpdate(std::string_view antiga, std::string_view nova, bool analitica,
                     const Chaves& chaves) const;
    void CheckDelete(std::string_view classificacao, const Chaves& chaves) const;

    // ---- After a save ----
    void SincroInserir(std::string_view classificacao, bool analitica, const Chaves& chaves);
    void SincroAlterar(std::string_view antiga, std::string_view nova, bool analitica, const Chaves& chaves);
    void SincroDeletar(std::string_view classificacao, const Chaves& chaves);

private:
    // One classification: whether its accounts are analytic, and how many accounts share it.
    struct Entrada {
        bool analitica = false;
        std::size_t contas = 0;
    };
    // Classification -> entry, in text order: the subordinates of "1.1" are the run that starts "1.1.".
    using Lista = std::map<std::string, Entrada, std::less<>>;
    using ChaveTexto = std::vector<std::string>;

    ChaveTexto TextoDasChaves(const Chaves& chaves) const;
    // Reads the list of a foreign-key value not loaded yet, after a load of single values.
    void GarantirCarregada(const ChaveTexto& texto, const Chaves& chaves) const;
    const Lista* ListaDe(const Chaves& chaves) const;
    Lista& ListaParaAlterar(const Chaves& chaves);
    std::string SqlCarga() const;
    std::map<ChaveTexto, Lista> Ler(Conexao& con, const std::string& sql, const Chaves& valores) const;
    [[noreturn]] void Falhar(MensagemClassificacao indice) const;
    // Insert rules for `classificacao`, as if `ignorar` (the account being changed) were not in the list.
    void ChecarNova(const Lista* lista, std::string_view classificacao, bool analitica,
                    std::optional<std::string_view> ignorar, const Chaves& chaves) const;
    static void Acrescentar(Lista& lista, std::string_view classificacao, bool analitica);
    static void Retirar(Lista& lista, std::string_view classificacao);

    std::string campoClassificacao_;
    std::string campoTipo_;
    std::vector<std::string> camposChaveEstrangeira_;
    std::vector<std::string> camposChaveLocal_;
    std::string tabela_;
    bool primeiroNivel1_ = true;
    bool primeiroNivelAnalitico_ = false;
    bool ativo_ = true;
    RepeticaoPermitida repeticaoPermitida_;
    std::array<std::string, 7> mensagens_;
    Conexao* conexao_ = nullptr;
    // Lists are read on first use once single values were loaded: `carregadas_` are the values read.
    Conexao* conexaoCarga_ = nullptr;
    bool todas_ = false;
    mutable std::map<ChaveTexto, Lista> listas_;
    mutable std::set<ChaveTexto> carregadas_;
};

using TnClassification = TnCustomClassification;

// The check a register runs when it posts an account: an insert as new, an edit as a move from the
// classification it had before the edit. A refusal is a field error on `campo`.
void ChecarClassificacaoAoPostar(const TnClassification& checker, const std::string& campo, bool inserindo,
                                 std::string_view antiga, std::string_view nova, bool analitica,
                                 const TnClassification::Chaves& chaves);

// After the post: the checker learns the new classification, as a move from `antiga` when the row was
// edited. A refusal is a field error on `campo`.
void SincronizarClassificacaoAposPostar(TnClassification& checker, const std::string& campo,
                                        const std::optional<std::string>& antiga, std::string_view nova,
                                        bool analitica, const TnClassification::Chaves& chaves);

} // namespace fw
