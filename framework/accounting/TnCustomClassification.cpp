/*
 * Checks the classifications of a chart against lists held in memory, one per combination of
 * foreign-key values. A full load fills all lists at once; after a load of a single value,
 * GarantirCarregada reads the others when a check or a save first needs them. The checks leave the
 * entries as they are, so a register must call the matching Sincro method after each save, or
 * later checks would judge by the old chart. The free functions at the end do both steps for a
 * register and turn refusals into field errors.
 */
#include "framework/accounting/TnCustomClassification.h"

#include "framework/db/Conexao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"

#include <stdexcept>
#include <utility>

namespace fw {

namespace {

using Msg = MensagemClassificacao;

// The enumerator's value is the position in mensagens_; `at` in the callers raises
// std::out_of_range for a value outside the seven.
std::size_t Indice(Msg indice) {
    return static_cast<std::size_t>(indice);
}

// Table and column names end up in the SQL text, so only plain identifiers pass.
const std::string& Identificador(const std::string& nome) {
    if (!EhIdentificadorSQL(nome))
        throw std::invalid_argument("TnCustomClassification: nome inválido de tabela ou coluna: '" +
                                    TrechoParaMensagem(nome) + "'");
    return nome;
}

// For "1.1" the search starts at "1.1.", passes over "1.1" itself and stops at "1.1.01" if it
// exists. If it stops at "1.10" instead, EhSubordinada rejects it. A template, because the list
// type is private to the class.
template <class Lista> bool TemSubordinadas(const Lista& lista, std::string_view pai) {
    // '.' sorts before the digits, so every subordinate of pai follows pai + "." at once.
    const auto it = lista.lower_bound(std::string(pai) + '.');
    return it != lista.end() && EhSubordinada(it->first, pai);
}

} // namespace

// The texts stand in the order of the MensagemClassificacao enumerators; moving one without the
// other would give a refusal the wrong message.
TnCustomClassification::TnCustomClassification()
    : mensagens_{"Conta existente!",
                 "Falta conta título nível anterior!",
                 "Contas c/ 1 nível devem ser Título!",
                 "Falta conta título!",
                 "Conta não encontrada!",
                 "Classificação já existe para conta título!",
                 "Conta com subordinadas no plano!"} {}

void TnCustomClassification::SetMensagem(MensagemClassificacao indice, std::string texto) {
    mensagens_.at(Indice(indice)) = std::move(texto);
}

const std::string& TnCustomClassification::Mensagem(MensagemClassificacao indice) const {
    return mensagens_.at(Indice(indice));
}

// ---- The list ----

std::string TnCustomClassification::SqlCarga() const {
    // The order of the columns is a contract with Ler, which reads by position: the foreign-key
    // columns first, then the classification, then the type.
    std::string sql = "SELECT ";
    for (const auto& campo : camposChaveEstrangeira_)
        sql += Identificador(campo) + ", ";
    sql += Identificador(campoClassificacao_) + ", " + Identificador(campoTipo_);
    sql += " FROM " + Identificador(tabela_);
    return sql;
}

void TnCustomClassification::Carregar(Conexao& con) {
    // The read comes first, so if it raises, the previous lists and flags remain. With todas_ set,
    // a value without a list is known to have no rows and is not queried again.
    listas_ = Ler(con, SqlCarga(), {});
    conexaoCarga_ = &con;
    todas_ = true;
    carregadas_.clear();
}

// The connection is kept for later reads, so it must outlive the checks and saves that follow.
void TnCustomClassification::Carregar(Conexao& con, const Chaves& chaves) {
    const auto texto = TextoDasChaves(chaves);
    conexaoCarga_ = &con;
    // Forgetting the value and clearing todas_ for the moment are both needed, as either one would
    // make GarantirCarregada return without reading. Restoring todas_ keeps the other lists of an
    // earlier full load valid.
    carregadas_.erase(texto);
    const bool todas = std::exchange(todas_, false);
    GarantirCarregada(texto, chaves);
    todas_ = todas;
}

void TnCustomClassification::GarantirCarregada(const ChaveTexto& texto, const Chaves& chaves) const {
    if (todas_ || !conexaoCarga_ || carregadas_.contains(texto)) return;
    std::string sql = SqlCarga();
    // With two key columns this adds " WHERE A = :pChave0 AND B = :pChave1", and the values are
    // passed in the same order. Without key columns there is no condition and the whole table is
    // one list.
    for (std::size_t i = 0; i < camposChaveEstrangeira_.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + Identificador(camposChaveEstrangeira_[i]) + " = :pChave" +
               std::to_string(i);
    auto lidas = Ler(*conexaoCarga_, sql, chaves);
    // The old list goes even if no rows came back, so deleted accounts do not linger. The value is
    // marked as read last: an empty chart is then not queried on each check, while a failed read
    // is tried again.
    listas_.erase(texto);
    if (auto it = lidas.find(texto); it != lidas.end()) listas_[texto] = std::move(it->second);
    carregadas_.insert(texto);
}

std::map<TnCustomClassification::ChaveTexto, TnCustomClassification::Lista>
TnCustomClassification::Ler(Conexao& con, const std::string& sql, const Chaves& valores) const {
    const auto rs = con.ExecuteQuery(sql, valores);
    const std::size_t qtdChaves = camposChaveEstrangeira_.size();
    std::map<ChaveTexto, Lista> novas;
    for (const auto& linha : rs->Linhas()) {
        const Variant& classificacao = linha.at(qtdChaves);
        if (classificacao.IsNull()) continue;
        ChaveTexto chave;
        chave.reserve(qtdChaves);
        for (std::size_t i = 0; i < qtdChaves; ++i)
            chave.push_back(linha[i].AsString());
        const Variant& tipo = linha.at(qtdChaves + 1);
        const bool analitica = !tipo.IsNull() && tipo.AsInt64() == kTipoAnalitica;
        // Rows with the same classification fall on one entry and raise its count, so three
        // clients under one classification give one entry with contas 3. The type is that of the
        // last row read.
        Acrescentar(novas[std::move(chave)], classificacao.AsString(), analitica);
    }
    return novas;
}

void TnCustomClassification::Refresh() {
    if (!conexao_) throw std::logic_error("TnCustomClassification::Refresh sem conexão");
    Carregar(*conexao_);
}

// Turns the values into the text key of the maps. A wrong number of values raises
// std::invalid_argument here, before any list is read or changed.
TnCustomClassification::ChaveTexto TnCustomClassification::TextoDasChaves(const Chaves& chaves) const {
    if (chaves.size() != camposChaveEstrangeira_.size())
        throw std::invalid_argument("TnCustomClassification: " + std::to_string(chaves.size()) +
                                    " valores para " + std::to_string(camposChaveEstrangeira_.size()) +
                                    " colunas de chave estrangeira");
    ChaveTexto texto;
    texto.reserve(chaves.size());
    for (const auto& v : chaves)
        texto.push_back(v.AsString());
    return texto;
}

// Returns nullptr when the value has no rows; the checks treat that as an empty chart.
const TnCustomClassification::Lista* TnCustomClassification::ListaDe(const Chaves& chaves) const {
    const auto texto = TextoDasChaves(chaves);
    GarantirCarregada(texto, chaves);
    const auto it = listas_.find(texto);
    return it == listas_.end() ? nullptr : &it->second;
}

// Reads before it creates the entry, because a later read would replace a list started here. A
// value without rows gets an empty list to fill.
TnCustomClassification::Lista& TnCustomClassification::ListaParaAlterar(const Chaves& chaves) {
    const auto texto = TextoDasChaves(chaves);
    GarantirCarregada(texto, chaves);
    return listas_[texto];
}

std::size_t TnCustomClassification::Quantidade(const Chaves& chaves) const {
    // What is in memory: a value not met yet is not read for counting.
    const auto it = listas_.find(TextoDasChaves(chaves));
    return it == listas_.end() ? 0 : it->second.size();
}

// ---- Checks ----

void TnCustomClassification::Falhar(MensagemClassificacao indice) const {
    throw EClassificacaoInvalida(Mensagem(indice));
}

void TnCustomClassification::ChecarNova(const Lista* lista, std::string_view classificacao, bool analitica,
                                        std::optional<std::string_view> ignorar, const Chaves& chaves) const {
    // Gives no value for a free classification or the ignored one, false for a title and true for
    // an analytic account.
    const auto achar = [&](std::string_view c) -> std::optional<bool> {
        if (!lista || c == ignorar) return std::nullopt;
        const auto it = lista->find(c);
        return it == lista->end() ? std::nullopt : std::optional(it->second.analitica);
    };
    // A taken classification passes only when both accounts are analytic and the register's
    // function accepts it. An analytic account on a title gets its own message; a title on
    // anything taken, or a refused repetition, gets "Conta existente!".
    if (const auto existente = achar(classificacao)) {
        const bool compartilhada =
            *existente && analitica && repeticaoPermitida_ && repeticaoPermitida_(classificacao, chaves);
        if (!compartilhada)
            Falhar(!*existente && analitica ? Msg::ClassificacaoDeTitulo : Msg::ContaExistente);
    }
    if (NivelClassificacao(classificacao) <= 1) {
        if (analitica && primeiroNivel1_ && !primeiroNivelAnalitico_) Falhar(Msg::PrimeiroNivelTitulo);
        return;
    }
    // The parent of "1.1.01" is "1.1", which must be present and a title. The lookup also skips
    // `ignorar`, so moving "1.1" to "1.1.5" fails for lack of a parent instead of placing the
    // account under itself.
    const auto pai = achar(RetirarUltimoNivelClassificacao(classificacao));
    if (!pai) Falhar(Msg::FaltaTituloNivelAnterior);
    if (*pai) Falhar(Msg::FaltaContaTitulo);
}

void TnCustomClassification::CheckInsert(std::string_view classificacao, bool analitica,
                                         const Chaves& chaves) const {
    if (!ativo_) return;
    ChecarNova(ListaDe(chaves), classificacao, analitica, std::nullopt, chaves);
}

void TnCustomClassification::CheckUpdate(std::string_view antiga, std::string_view nova, bool analitica,
                                         const Chaves& chaves) const {
    if (!ativo_) return;
    const Lista* lista = ListaDe(chaves);
    if (!lista || !lista->contains(antiga)) Falhar(Msg::ContaNaoEncontrada);
    // An account with subordinates may still be saved if it stays a title in the same place, as
    // when only its description changes.
    if ((nova != antiga || analitica) && TemSubordinadas(*lista, antiga)) Falhar(Msg::ContaComSubordinadas);
    ChecarNova(lista, nova, analitica, antiga, chaves);
}

void TnCustomClassification::CheckDelete(std::string_view classificacao, const Chaves& chaves) const {
    if (!ativo_) return;
    const Lista* lista = ListaDe(chaves);
    if (!lista || !lista->contains(classificacao)) Falhar(Msg::ContaNaoEncontrada);
    if (TemSubordinadas(*lista, classificacao)) Falhar(Msg::ContaComSubordinadas);
}

// ---- After a save ----

void TnCustomClassification::Acrescentar(Lista& lista, std::string_view classificacao, bool analitica) {
    auto& entrada = lista[std::string(classificacao)];
    entrada.analitica = analitica;
    ++entrada.contas;
}

// An entry disappears only with its last account: with contas 2, the first removal leaves 1 and
// the classification stays taken. An unknown classification is ignored.
void TnCustomClassification::Retirar(Lista& lista, std::string_view classificacao) {
    const auto it = lista.find(classificacao);
    if (it == lista.end()) return;
    if (--it->second.contas == 0) lista.erase(it);
}

void TnCustomClassification::SincroInserir(std::string_view classificacao, bool analitica,
                                           const Chaves& chaves) {
    Acrescentar(ListaParaAlterar(chaves), classificacao, analitica);
}

// Also serves an edit that keeps the classification: an entry with one account is removed and
// added again, which leaves the count at 1 and takes over the new type.
void TnCustomClassification::SincroAlterar(std::string_view antiga, std::string_view nova, bool analitica,
                                           const Chaves& chaves) {
    Lista& lista = ListaParaAlterar(chaves);
    Retirar(lista, antiga);
    Acrescentar(lista, nova, analitica);
}

void TnCustomClassification::SincroDeletar(std::string_view classificacao, const Chaves& chaves) {
    const auto texto = TextoDasChaves(chaves);
    GarantirCarregada(texto, chaves);
    // Uses find rather than ListaParaAlterar, so that a delete does not create an empty list for a
    // value without rows.
    const auto itLista = listas_.find(texto);
    if (itLista == listas_.end()) return;
    Retirar(itLista->second, classificacao);
}

void ChecarClassificacaoAoPostar(const TnClassification& checker, const std::string& campo, bool inserindo,
                                 std::string_view antiga, std::string_view nova, bool analitica,
                                 const TnClassification::Chaves& chaves) {
    // Only a refused classification becomes a field error; a wrong number of keys or a failed read
    // passes through unchanged. `antiga` is not used for an insert.
    try {
        if (inserindo)
            checker.CheckInsert(nova, analitica, chaves);
        else
            checker.CheckUpdate(antiga, nova, analitica, chaves);
    } catch (const EClassificacaoInvalida& e) {
        throw EnField(campo, e.what());
    }
}

void SincronizarClassificacaoAposPostar(TnClassification& checker, const std::string& campo,
                                        const std::optional<std::string>& antiga, std::string_view nova,
                                        bool analitica, const TnClassification::Chaves& chaves) {
    try {
        // An absent `antiga` means the row was inserted; an edit must pass the old classification
        // even when it did not change, or the account would be counted twice.
        if (antiga)
            checker.SincroAlterar(*antiga, nova, analitica, chaves);
        else
            checker.SincroInserir(nova, analitica, chaves);
    } catch (const EClassificacaoInvalida& e) {
        throw EnField(campo, e.what());
    }
}

} // namespace fw
