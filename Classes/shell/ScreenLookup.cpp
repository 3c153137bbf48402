/*
 * Reads the running scene afresh on each call and searches only its direct children, so a node
 * nested deeper is not found.
 */
#include "shell/ScreenLookup.h"

USING_NS_CC;

Node* findNodeOnScreen(int tag)
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

std::vector<Node*> screensOnScene()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return {};
    const Vector<Node*>& children = scene->getChildren();
    return std::vector<Node*>(children.begin(), children.end());
}
