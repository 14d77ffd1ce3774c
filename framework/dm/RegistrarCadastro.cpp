/*
 * Turns one screen declaration into live registrations: optionally a schema table, the register
 * class, its lookup class and one link per dictionary type. The constructor checks and completes
 * the declaration, then freezes it in a shared const object that the class factories hold on to.
 * The private Registrar keeps the mark of each class it registers, and the destructor uses those
 * marks to undo the work in reverse order.
 */
#include "framework/dm/RegistrarCadastro.h"

#include "framework/db/Esquema.h"

#include <fmt/format.h>

namespace fw {

RegistroCadastro::RegistroCadastro(std::string classe, DeclaracaoTela declaracao, FabricaTela cadastro,
                                   FabricaTela consulta) {
    ValidarDeclaracao(declaracao);
    // Must happen before the move below: from there on the declaration is const and shared with
    // the factory.
    if (declaracao.consulta) declaracao.classeConsulta = declaracao.consulta->classe;
    if (declaracao.tabelaPropria) tabela_ = RegistroEsquema::Instancia().Registrar(TabelaDaTela(declaracao));
    cadastro_ = std::make_shared<const DeclaracaoTela>(std::move(declaracao));
    Registrar(classe, cadastro_, std::move(cadastro), "TnDMClientDataSet");
    if (!cadastro_->consulta) return;
    const auto& ajuste = *cadastro_->consulta;
    consulta_ = std::make_shared<const DeclaracaoTela>(ConsultaDaTela(*cadastro_));
    Registrar(ajuste.classe, consulta_, std::move(consulta), "TnDCClientDataSet");
    // Without key fields of its own, the lookup is linked by the register's key.
    for (const auto& tipo : ajuste.tipos)
        ligacoes_.push_back(std::make_unique<RegistroLigacao>(
            tipo,
            LigacaoTipo{.classeConsulta = ajuste.classe,
                        .classeCadastro = classe,
                        .camposChave = ajuste.camposChave.empty() ? cadastro_->chave : ajuste.camposChave,
                        .campoResultado = ajuste.campoResultado}));
}

RegistroCadastro::~RegistroCadastro() {
    // The links name both classes, so they go before the classes do.
    ligacoes_.clear();
    for (const auto& m : marcas_)
        interno::DesregistrarSeMarca(m.classe, m.marca);
    if (tabela_) RegistroEsquema::Instancia().Retirar(*tabela_);
}

void RegistroCadastro::Registrar(const std::string& classe,
                                 const std::shared_ptr<const DeclaracaoTela>& declaracao, FabricaTela fabrica,
                                 std::string base) {
    auto acoes = AcoesDaTela(*declaracao, classe);
    const auto marca = interno::RegistrarComMarca(DescritorClasse{
        classe,
        [declaracao, fabrica = std::move(fabrica)](Sessao& sessao) { return fabrica(sessao, *declaracao); },
        std::move(base), std::move(acoes), this});
    marcas_.push_back({classe, marca});
}

} // namespace fw
