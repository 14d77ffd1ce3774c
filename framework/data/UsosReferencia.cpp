/*
 * Keeps one process-wide register of the table columns that hold values of a dictionary type, and
 * uses it to refuse a delete or to carry it on to dependent rows. RegistrarUso checks a use and
 * stores it under its type, and its destructor takes it out by the mark it was given. AcharUso and
 * LiberarReferencia work on copies taken from the register, so its mutex is not held while SQL
 * runs. CondicaoUso turns each use into a WHERE text over the key values, or into nothing when the
 * use does not apply to this database.
 */
#include "framework/data/UsosReferencia.h"

#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <mutex>

namespace fw {

namespace {

// Blank parts are dropped, so "A;;B;" gives A and B; a list of nothing but separators gives no
// column, which RegistrarUso refuses.
std::vector<std::string> ColunasDoUso(std::string_view lista) {
    std::vector<std::string> colunas;
    for (const auto& parte : StrToStrArray(lista, ";"))
        if (auto nome = Trim(parte); !nome.empty()) colunas.push_back(std::move(nome));
    return colunas;
}

// The mark tells apart registrations with equal contents, so removing one leaves its twin in
// place.
struct UsoRegistrado {
    std::uint64_t marca;
    UsoReferencia uso;
};

// Registered while libraries load and unload; read by every delete.
class RegistroUsos {
public:
    // Built on the first call, so static RegistrarUso objects may register in whatever order their
    // units start. It is complete before the first of them is, and so outlives them at exit.
    static RegistroUsos& Instancia() {
        static RegistroUsos registro;
        return registro;
    }

    std::uint64_t Registrar(UsoReferencia uso) {
        std::lock_guard trava(mutex_);
        const auto marca = ++ultimaMarca_;
        // The key is computed from uso.tipo before the argument moves `uso` away: C++17 evaluates
        // the object of a call before its arguments.
        usos_[MaiusculaASCII(uso.tipo)].push_back({marca, std::move(uso)});
        return marca;
    }

    // Only the mark is known here, so the lists of all types are searched. A list left empty stays
    // in the map under its type.
    void Remover(std::uint64_t marca) {
        std::lock_guard trava(mutex_);
        for (auto& [tipo, lista] : usos_)
            std::erase_if(lista, [marca](const UsoRegistrado& u) { return u.marca == marca; });
    }

    // Returns copies made under the lock: a library may register or remove uses while the caller
    // is still going through the result.
    std::vector<UsoReferencia> DoTipo(std::string_view tipo) const {
        std::lock_guard trava(mutex_);
        std::vector<UsoReferencia> lista;
        if (const auto it = usos_.find(MaiusculaASCII(tipo)); it != usos_.end())
            for (const auto& u : it->second)
                lista.push_back(u.uso);
        return lista;
    }

    std::vector<std::string> Tipos(bool soCamposChecados) const {
        std::lock_guard trava(mutex_);
        std::vector<std::string> tipos;
        // any_of is false for an empty list, so a type whose uses were all removed is not
        // reported. The map's order makes the result sorted.
        for (const auto& [tipo, lista] : usos_)
            if (std::any_of(lista.begin(), lista.end(),
                            [&](const UsoRegistrado& u) { return !soCamposChecados || u.uso.checarCampos; }))
                tipos.push_back(tipo);
        return tipos;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t ultimaMarca_ = 0;
    std::map<std::string, std::vector<UsoRegistrado>> usos_;
};

// "A = :pVornU0 AND B = :pVornU1" over the use's columns, or empty when the database lacks any of them.
std::string CondicaoUso(Conexao& con, const UsoReferencia& uso, const std::vector<Variant>& chave) {
    const auto colunas = ColunasDoUso(uso.colunas);
    // Parameters pair with columns by position, so a key of one value against two columns is an
    // error and not a partial match.
    if (colunas.size() != chave.size())
        throw ENError(fmt::format("Uso de {} em {}: {} colunas para {} valores", uso.tipo, uso.tabela,
                                  colunas.size(), chave.size()));
    const auto doBanco = ColunasNoBanco(con, uso.tabela);
    std::string condicao;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        // One absent column voids the whole condition. Leaving just that column out would match
        // more rows than the key names, and an Excluir use would then delete them.
        if (std::none_of(doBanco.begin(), doBanco.end(),
                         [&](const std::string& c) { return MesmoTexto(c, colunas[i]); }))
            return {};
        condicao += fmt::format("{}{} = :pVornU{}", i ? " AND " : "", colunas[i], i);
    }
    return condicao;
}

// With a null in the key, "column = null" is true for no row in SQL, so such a key counts as
// naming no value and the callers stop early.
bool ChaveCompleta(const std::vector<Variant>& chave) {
    return !chave.empty() &&
           std::none_of(chave.begin(), chave.end(), [](const Variant& v) { return v.IsNull(); });
}

} // namespace

EReferenciaEmUso::EReferenciaEmUso(std::string mensagem, std::string tabela)
    : ENError(std::move(mensagem)), tabela_(std::move(tabela)) {}

// Checks come before the registration, so a constructor that throws leaves nothing in the
// register. The names go into SQL text as they are, not as parameters, hence the identifier test;
// a dot is refused too, so "schema.table" does not pass.
RegistrarUso::RegistrarUso(UsoReferencia uso) {
    if (uso.tipo.empty()) throw ENError("Uso de referência sem tipo");
    if (!EhIdentificadorSQL(uso.tabela) || uso.tabela.find('.') != std::string::npos)
        throw ENError("Tabela inválida no uso de " + uso.tipo + ": " + TrechoParaMensagem(uso.tabela));
    const auto colunas = ColunasDoUso(uso.colunas);
    if (colunas.empty()) throw ENError(fmt::format("Uso de {} em {} sem colunas", uso.tipo, uso.tabela));
    for (const auto& c : colunas)
        if (!EhIdentificadorSQL(c) || c.find('.') != std::string::npos)
            throw ENError(fmt::format("Coluna inválida no uso de {} em {}: {}", uso.tipo, uso.tabela,
                                      TrechoParaMensagem(c)));
    marca_ = RegistroUsos::Instancia().Registrar(std::move(uso));
}

RegistrarUso::~RegistrarUso() {
    RegistroUsos::Instancia().Remover(marca_);
}

std::vector<UsoReferencia> UsosDoTipo(std::string_view tipo) {
    return RegistroUsos::Instancia().DoTipo(tipo);
}

std::vector<std::string> TiposComUso() {
    return RegistroUsos::Instancia().Tipos(false);
}

std::vector<std::string> TiposComCamposChecados() {
    return RegistroUsos::Instancia().Tipos(true);
}

std::string MensagemUso(const UsoReferencia& uso) {
    if (!uso.mensagem.empty()) return uso.mensagem;
    // The user reads what the rows are, not where they are stored; a use declared without a description
    // has only its table to name.
    return fmt::format("Não é possível excluir: o registro é usado em {}.",
                       uso.descricao.empty() ? uso.tabela : uso.descricao);
}

// Goes through the refusing uses in registration order and stops at the first with a row; LIMIT 1
// is enough, since one row already refuses.
std::optional<UsoReferencia> AcharUso(Conexao& con, std::string_view tipo,
                                      const std::vector<Variant>& chave) {
    if (!ChaveCompleta(chave)) return std::nullopt;
    for (const auto& uso : UsosDoTipo(tipo)) {
        if (uso.acao != AcaoUso::Recusar) continue;
        const auto condicao = CondicaoUso(con, uso, chave);
        if (condicao.empty()) continue;
        auto rs =
            ExecutarSQLRO(con, fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1", uso.tabela, condicao), chave);
        if (rs->RecordCount() > 0) return uso;
    }
    return std::nullopt;
}

void LiberarReferencia(Conexao& con, std::string_view tipo, const std::vector<Variant>& chave) {
    if (!ChaveCompleta(chave)) return;
    // All refusing uses are tested before the first DELETE, so a refused value loses none of its
    // dependent rows. If a later DELETE fails, the earlier ones are undone only by rolling back
    // the caller's transaction.
    if (const auto uso = AcharUso(con, tipo, chave)) throw EReferenciaEmUso(MensagemUso(*uso), uso->tabela);
    for (const auto& uso : UsosDoTipo(tipo)) {
        if (uso.acao != AcaoUso::Excluir) continue;
        const auto condicao = CondicaoUso(con, uso, chave);
        if (!condicao.empty())
            ExecutarSQLDireto(con, fmt::format("DELETE FROM {} WHERE {}", uso.tabela, condicao), chave);
    }
}

} // namespace fw
