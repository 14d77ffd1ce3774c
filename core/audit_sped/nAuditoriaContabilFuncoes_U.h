#pragma once
// What the accounting audit's checks share: the bound period and user clauses, the reading of a check's
// rows, the entry finding, the heading of a group before its first finding and the check's registration.

#include "core/audit_sped/VornDPAuditoriaContabil_U.h"
#include "framework/base/Variant.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class RowSet;
}

namespace vorn {

using ParametrosAuditoria = std::map<std::string, fw::Variant>;

class TnAuditoriaContabilFuncoes {
public:
    // What follows the first colon of a phrase, less the one character after it: "Conta: Caixa" gives
    // "Caixa"; no colon gives "".
    static std::string PegarDescricao(std::string_view frase);
    // True when the classification lies under one of the listed ones (their texts compared, not levels).
    static bool VerificaContaGer(const std::vector<std::string>& classificacoes,
                                 std::string_view classifConta);

    // The entries of the run on alias a: typing moments or entry dates, and the user when given; the
    // values go to p under the names the clause binds.
    static std::string ClausulaPeriodo(const ContextoAuditoria& c, std::string_view a,
                                       ParametrosAuditoria& p);
    static std::string ClausulaUsuario(const ContextoAuditoria& c, std::string_view a,
                                       ParametrosAuditoria& p);
    // Runs a read of the check, binding every :name of the text from p.
    static std::unique_ptr<fw::RowSet> Consultar(const ContextoAuditoria& c, std::string_view sql,
                                                 const ParametrosAuditoria& p = {});
    // The classifications under which accounts are split over cost centres.
    static std::vector<std::string> ClassificacoesCentroCusto(const ContextoAuditoria& c);
    static bool UsaCentroCusto(const ContextoAuditoria& c);
    // The company's SPED ECD option rows whose establishment is active during the option's bookkeeping,
    // by option date and establishment.
    static std::unique_ptr<fw::RowSet> OpcoesSped(const ContextoAuditoria& c);
    // One heading and one finding of an ECD check: the subject and code are the check's.
    static AchadoAuditoria AchadoECD(int codigo, std::string movimento, std::string descricao,
                                     std::int64_t chave, std::string dataModule,
                                     std::vector<std::pair<std::string, std::string>> filtros,
                                     TipoTelaAuditoria tipo = TipoTelaAuditoria::Cadastro);

    // A finding on one journal entry: it opens the entry register on that entry.
    static AchadoAuditoria AchadoLcto(const ContextoAuditoria& c, std::int64_t chave, std::string movimento,
                                      std::string descricao, int indice);
    static std::string Data(const fw::Variant& v);
    static std::string Numero(const fw::Variant& v);
};

// The findings of one check; a group begun puts its heading before its first finding only.
class ColetorAuditoria {
public:
    void IniciarGrupo() { incluiTitulo_ = true; }
    void Incluir(AchadoAuditoria achado, const TituloAuditoria& titulo);
    std::vector<AchadoAuditoria> Retirar() { return std::move(achados_); }

private:
    bool incluiTitulo_ = false;
    std::vector<AchadoAuditoria> achados_;
};

// A check's place in the factory, for the check's own unit.
template <class T> struct RegistrarChecagemAuditoria {
    explicit RegistrarChecagemAuditoria(int codigo) {
        FabricaChecagemAuditoria::Registrar(codigo, [] { return std::make_unique<T>(); });
    }
};

} // namespace vorn
